// The set-up check's trial of an area directory, as an ordinary user: what a
// session could not do there, and that the trial leaves nothing behind.
#include "platform/session_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ordinary_user.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each case: an area directory set up as root (owner and mode of the
// directory and of its FILES.BBS), then tried as an ordinary user.
TEST(SessionAccessTest, TellsWhatASessionCouldNotDoAndLeavesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "the cases set owners, which needs root";
  struct Case {
    const char* what;
    unsigned dirMode;
    bool dirIsTheUsers;
    unsigned catalogueMode;  // 0: no FILES.BBS
    bool catalogueIsTheUsers;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"the user's own directory", 0755, true, 0644, true, ""},
      {"no catalogue yet", 0755, true, 0, true, ""},
      {"a directory the user may not write", 0755, false, 0644, true,
       "cannot create files in it: Permission denied"},
      {"a catalogue the user may not read", 0777, false, 0600, false, "cannot read FILES.BBS: Permission denied"},
      {"a sticky directory with another user's catalogue", 01777, false, 0644, false,
       "cannot replace FILES.BBS: the directory is sticky (+t) and FILES.BBS belongs to uid 0"},
      {"a sticky directory with the user's own catalogue", 01777, false, 0644, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempBbs bbs;
    bbs.MakeDir("AREA");
    bbs.MakeDir("HOME");
    const std::string area = bbs.Host("AREA");
    if (c.catalogueMode != 0) {
      bbs.WriteFile("AREA/FILES.BBS", "FOO.ZIP  Foo\r\n");
      fs::permissions(area + "/FILES.BBS", fs::perms(c.catalogueMode));
      if (c.catalogueIsTheUsers) {
        ASSERT_EQ(chown((area + "/FILES.BBS").c_str(), kOrdinaryId, kOrdinaryId), 0);
      }
    }
    if (c.dirIsTheUsers) {
      ASSERT_EQ(chown(area.c_str(), kOrdinaryId, kOrdinaryId), 0);
    }
    ASSERT_EQ(chmod(area.c_str(), c.dirMode), 0);
    ASSERT_EQ(chmod(bbs.Root().c_str(), 0755), 0);
    const std::vector<std::string> before = Names(area);
    const std::string answer = bbs.Host("HOME/answer.txt");
    std::string why;
    // Only HOME is given to the user: the area keeps the owners set above.
    const int code = AsOrdinaryUser(
        bbs.Host("HOME"),
        [&] {
          std::ofstream(answer) << dos::SessionAccessProblem("C:\\AREA", {"FILES.BBS"});
          return 0;
        },
        &why);
    if (code < 0) GTEST_SKIP() << why;
    EXPECT_EQ(bbs.ReadFile("HOME/answer.txt"), c.problem);
    EXPECT_EQ(Names(area), before);
  }
}

}  // namespace
}  // namespace kvl::test
