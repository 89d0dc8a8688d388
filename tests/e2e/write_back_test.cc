// Leaving an area with Q when its directory went away meanwhile, and when
// FILES.BBS cannot be written but DIR.BBS can: the messages and the exit
// codes of the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e_tree.h"
#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

const char kLeaveQuestion[] = "Leave the area without writing the changes? (y/n)";

bool Shows(const ProgramSession& session, const std::string& text) {
  return session.Screen().Dump().find(text) != std::string::npos;
}

// After the first failure's message: the key, Q again, the second failure's
// key, and Y to leaving without writing; the program's exit code.
int LeaveAfterTwoFailures(ProgramSession& session) {
  EXPECT_TRUE(session.Send(" "));
  EXPECT_TRUE(session.Send("Q"));
  EXPECT_TRUE(session.Send(" "));
  EXPECT_TRUE(Shows(session, kLeaveQuestion)) << session.Screen().Dump();
  EXPECT_FALSE(session.Send("y"));
  return session.Wait();
}

// One SYSTEMnn.BBS area, C:\FILES\ONE with A.ZIP and its DIR.BBS "Old".
void BuildSystemBbsArea(const TempBbs& bbs) {
  bbs.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\ONE"));
  bbs.WriteFile("FILES/ONE/DIR.BBS", DirBbsText("Old"));
  bbs.WriteFile("FILES/ONE/A.ZIP", "a");
}

// Into the area, and its description edited to "Old new" (Ctrl-E, Ctrl-R).
void EditTheDescription(ProgramSession& session) {
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("\x05"));
  ASSERT_TRUE(session.Send("\x12 new\r"));
}

// The area's directory is removed while it is open: Q fails at once with
// the path not found (code 1), without asking whether to write over a
// FILES.BBS that changed.
TEST(WriteBackSessionTest, AnAreaDirectoryGoneAtQFailsAtOnce) {
  TempBbs bbs;
  BuildSessionTree(bbs);
  // ADOPT ALL: the listing of NEW is changed at load.
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "A"}}, bbs.Host("BBS"));
  ASSERT_TRUE(session.Send("3\r"));
  std::filesystem::remove_all(bbs.Host("FILES/NEW"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_TRUE(Shows(session, " Open - C:\\FILES\\NEW\\$file$.$$$ path not found")) << session.Screen().Dump();
  EXPECT_TRUE(Shows(session, "Write FILES-BBS ERROR 1    press any key ... ")) << session.Screen().Dump();
  EXPECT_FALSE(Shows(session, "changed meanwhile")) << session.Screen().Dump();
  EXPECT_EQ(LeaveAfterTwoFailures(session), 1);
  EXPECT_FALSE(bbs.Exists("FILES/NEW"));
}

// With SYSTEMnn.BBS areas an edited description goes to DIR.BBS; when the
// directory is gone its temporary file cannot be made: code 5.
TEST(WriteBackSessionTest, ADirBbsTemporaryFileThatCannotBeMadeIsCode5) {
  TempBbs bbs;
  BuildSystemBbsArea(bbs);
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", ""}}, bbs.Host("BBS"));
  EditTheDescription(session);
  std::filesystem::remove_all(bbs.Host("FILES/ONE"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_TRUE(Shows(session, "Write DIR-BBS ERROR 5    press any key ... ")) << session.Screen().Dump();
  EXPECT_FALSE(Shows(session, "changed meanwhile")) << session.Screen().Dump();
  EXPECT_EQ(LeaveAfterTwoFailures(session), 5);
}

// FILES.BBS cannot be put in place (a directory took its name meanwhile), the
// edited description goes to DIR.BBS: after Y to leaving without writing,
// the menu comes back (the DIR.BBS write, the run's last step, left 0).
TEST(WriteBackSessionTest, AFailedFilesBbsWithADirBbsWrittenReturnsToTheMenu) {
  TempBbs bbs;
  BuildSystemBbsArea(bbs);
  bbs.WriteFile("FILES/ONE/FILES.BBS", "A.ZIP        listed\r\n\x1a");
  bbs.WriteFile("FILES/ONE/B.ZIP", "b");
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "A"}}, bbs.Host("BBS"));
  EditTheDescription(session);
  std::filesystem::remove(bbs.Host("FILES/ONE/FILES.BBS"));
  bbs.MakeDir("FILES/ONE/FILES.BBS/HELD");
  // Q, and Y when asked whether to write over what is there now.
  const auto leave = [&] {
    ASSERT_TRUE(session.Send("Q"));
    if (session.Screen().RowTrimmed(24).find("changed meanwhile") != std::string::npos) {
      ASSERT_TRUE(session.Send("y"));
    }
    EXPECT_TRUE(Shows(session, "Write FILES-BBS ERROR")) << session.Screen().Dump();
    ASSERT_TRUE(session.Send(" "));
  };
  leave();
  EXPECT_EQ(bbs.ReadFile("FILES/ONE/DIR.BBS"), "Old new\r\n\x1a");
  leave();
  EXPECT_TRUE(Shows(session, kLeaveQuestion)) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("y"));
  EXPECT_TRUE(Shows(session, "<Q>uit")) << session.Screen().Dump();
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

}  // namespace
}  // namespace kvl::test
