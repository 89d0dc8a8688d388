// Lookups inside a lookup scope: the same answers as without one, with each
// directory read once; the program's own changes and other programs'
// changes seen.
#include "platform/lookup_scope.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/dir_search.h"
#include "platform/drives.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

// Another program's change, made visible in the directory's stamp the way
// any later change would be: the directory gets another modification time.
void TouchDirectory(const std::string& hostDir, time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, hostDir.c_str(), times, 0), 0);
}

class LookupScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 30; ++i) bbs_.WriteFile("Area/f" + std::to_string(i) + ".zip", "x");
    ResetCallCounts();
  }
  static std::string Dos(int i) { return "C:\\AREA\\F" + std::to_string(i) + ".ZIP"; }
  TempBbs bbs_;
};

TEST_F(LookupScopeTest, ADirectoryIsReadOnceForEveryNameLookedUpInIt) {
  for (int i = 1; i <= 30; ++i) ASSERT_TRUE(FileExists(Dos(i)));
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), 60);  // the parent and the area, for each name

  ResetCallCounts();
  {
    LookupScope scope;
    for (int i = 1; i <= 30; ++i) {
      std::string host;
      ASSERT_EQ(ToHostPath(Dos(i), host), kOk);
      EXPECT_EQ(host, bbs_.Host("Area/f" + std::to_string(i) + ".zip"));
    }
    EXPECT_FALSE(FileExists("C:\\AREA\\F31.ZIP"));
  }
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), 2);
}

TEST_F(LookupScopeTest, ASearchLeavesItsDirectoryForTheLookupsThatFollow) {
  LookupScope scope;
  EXPECT_EQ(FindFiles("C:\\AREA\\*.*").size(), 30u);
  EXPECT_EQ(TakeIoResult(), kOk);
  for (int i = 1; i <= 30; ++i) EXPECT_TRUE(FileExists(Dos(i)));
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), 2);  // the parent once, the area by the search
}

TEST_F(LookupScopeTest, TheProgramsOwnChangesAreSeenWithoutReadingAgain) {
  LookupScope scope;
  ASSERT_TRUE(FileExists(Dos(1)));
  const int reads = CallCount(CountedCall::DirectoryRead);

  TextWriter out;
  ASSERT_TRUE(out.Create("C:\\AREA\\new.txt", NewName::AsGiven));
  ASSERT_TRUE(out.Close());
  ASSERT_TRUE(RenameFile(Dos(2), "C:\\AREA\\g2.zip", NewName::AsGiven));
  ASSERT_TRUE(DeleteFile(Dos(3)));
  TakeIoResult();

  EXPECT_TRUE(FileExists("C:\\AREA\\NEW.TXT"));
  EXPECT_TRUE(FileExists("C:\\AREA\\G2.ZIP"));
  EXPECT_FALSE(FileExists(Dos(2)));
  EXPECT_FALSE(FileExists(Dos(3)));
  EXPECT_EQ(OnDiskName("C:\\AREA\\NEW.TXT"), "new.txt");
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), reads);
}

// What another program does while the operation waits (for the operator's
// answer) is seen after the wait: the directory's stamp has changed.
TEST_F(LookupScopeTest, AnotherProgramsChangeIsSeenAfterAWait) {
  LookupScope scope;
  ASSERT_TRUE(FileExists(Dos(1)));
  ASSERT_EQ(std::rename(bbs_.Host("Area/f1.zip").c_str(), bbs_.Host("Area/h1.zip").c_str()), 0);
  TouchDirectory(bbs_.Host("Area"), 1000000000);
  NoteWaitEnded();
  EXPECT_FALSE(FileExists(Dos(1)));
  EXPECT_TRUE(FileExists("C:\\AREA\\H1.ZIP"));
  const int reads = CallCount(CountedCall::DirectoryRead);
  // Unchanged since it was read again: kept.
  NoteWaitEnded();
  EXPECT_TRUE(FileExists("C:\\AREA\\H1.ZIP"));
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), reads);
}

TEST_F(LookupScopeTest, TheSmallestSpellingWinsAsWithoutAScope) {
  bbs_.WriteFile("Area/Both.txt", "1");
  bbs_.WriteFile("Area/bOTH.txt", "2");
  std::string outside, inside;
  ASSERT_EQ(ToHostPath("C:\\AREA\\BOTH.TXT", outside), kOk);
  LookupScope scope;
  ASSERT_EQ(ToHostPath("C:\\AREA\\BOTH.TXT", inside), kOk);
  EXPECT_EQ(inside, outside);
  EXPECT_EQ(inside, bbs_.Host("Area/Both.txt"));
  ASSERT_TRUE(RemoveOwnFile("C:\\AREA\\Both.txt"));
  ASSERT_EQ(ToHostPath("C:\\AREA\\BOTH.TXT", inside), kOk);
  EXPECT_EQ(inside, bbs_.Host("Area/bOTH.txt"));
}

TEST_F(LookupScopeTest, AResolvedDirectoryTheProgramRenamesIsResolvedAgain) {
  bbs_.WriteFile("Area/sub/inner.txt", "x");
  LookupScope scope;
  ASSERT_TRUE(FileExists("C:\\AREA\\SUB\\INNER.TXT"));
  ASSERT_TRUE(RenameFile("C:\\AREA\\SUB", "C:\\AREA\\other", NewName::AsGiven));
  EXPECT_FALSE(FileExists("C:\\AREA\\SUB\\INNER.TXT"));
  EXPECT_TRUE(FileExists("C:\\AREA\\OTHER\\INNER.TXT"));
}

// In a large directory a name of few letters is found by trying its case
// variants, smallest first, without reading the directory: the same answer
// as a reading would give.
TEST_F(LookupScopeTest, ANameOfFewLettersInALargeDirectoryIsFoundByItsVariants) {
  // Long names make a large directory of few files.
  for (int i = 0; i < 400; ++i) bbs_.WriteFile("Big/" + std::string(200, 'x') + std::to_string(i), "");
  bbs_.WriteFile("Big/fILES.BBS", "2");
  bbs_.WriteFile("Big/Files.bbs", "1");
  struct stat big {};
  ASSERT_EQ(stat(bbs_.Host("Big").c_str(), &big), 0);
  ASSERT_GE(big.st_size, 64 * 1024);
  ResetCallCounts();
  std::string host;
  for (bool scoped : {false, true}) {
    SCOPED_TRACE(scoped);
    std::optional<LookupScope> scope;
    if (scoped) scope.emplace();
    ASSERT_EQ(ToHostPath("C:\\Big\\files.bbs", host), kOk);
    EXPECT_EQ(host, bbs_.Host("Big/Files.bbs"));
    EXPECT_FALSE(FileExists("C:\\Big\\$file$.$$$"));
    EXPECT_EQ(OnDiskName("C:\\Big\\FILES.bbs"), "Files.bbs");
  }
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), 0);
}

// A name whose every variant was tried in vain is absent when asked again
// in the scope, until the program makes it there (the note of its change
// ends that) or waits (after which another program's file is seen).
TEST_F(LookupScopeTest, ANameFoundAbsentByItsVariantsStaysAbsentUntilAChangeOrAWait) {
  for (int i = 0; i < 400; ++i) bbs_.WriteFile("Big/" + std::string(200, 'x') + std::to_string(i), "");
  LookupScope scope;
  EXPECT_FALSE(FileExists("C:\\Big\\FILES.BAK"));
  EXPECT_FALSE(FileExists("C:\\Big\\files.bak"));
  TextWriter out;
  ASSERT_TRUE(out.Create("C:\\Big\\Files.Bak", NewName::AsGiven));
  ASSERT_TRUE(out.Close());
  EXPECT_TRUE(FileExists("C:\\Big\\FILES.BAK"));

  EXPECT_FALSE(FileExists("C:\\Big\\DIR.BBS"));
  bbs_.WriteFile("Big/dir.bbs", "made by another program");
  NoteWaitEnded();
  EXPECT_TRUE(FileExists("C:\\Big\\DIR.BBS"));
  EXPECT_EQ(CallCount(CountedCall::DirectoryRead), 0);
}

TEST_F(LookupScopeTest, AFullSearchStopsAtTheFirstFileOverItsLimit) {
  bool over = false;
  ResetCallCounts();
  EXPECT_TRUE(FindFiles("C:\\AREA\\*.*", SearchLimit{29, nullptr}, over).empty());
  EXPECT_TRUE(over);
  EXPECT_LE(CallCount(CountedCall::SearchStat), 30);
  // Names that do not count, and names in two cases, make no refusal.
  bbs_.WriteFile("Area/F1.ZIP", "x");
  const auto notCounted = [](std::string_view name) { return name == "F30.ZIP"; };
  EXPECT_EQ(FindFiles("C:\\AREA\\*.*", SearchLimit{29, notCounted}, over).size(), 30u);
  EXPECT_FALSE(over);
  EXPECT_EQ(FindFiles("C:\\AREA\\*.*", SearchLimit{30, nullptr}, over).size(), 30u);
  EXPECT_FALSE(over);
}

}  // namespace
}  // namespace kvl::dos
