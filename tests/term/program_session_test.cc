// The program run as a door through the harness: its screen at each key wait,
// and a caller who hangs up.
#include <gtest/gtest.h>

#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl {
namespace {

// An empty BBS directory: start-up finds no system files and says so before
// its one key wait.
TEST(ProgramSessionTest, ScreenAtTheFirstKeyWaitAndAKeyThatEndsTheRun) {
  test::TempBbs bbs;
  test::ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}}, bbs.Root());
  ASSERT_TRUE(session.WaitForKeyWait()) << session.Output();
  EXPECT_EQ(session.Screen().RowTrimmed(1), "KARVEL Version 5.10");
  EXPECT_NE(session.Output().find("press any key to continue ... "), std::string::npos);
  EXPECT_FALSE(session.Send("x"));
  EXPECT_TRUE(session.Ended());
  EXPECT_NE(session.Wait(), 0);
}

// The pause does not outlive the caller: the program ends as "caller gone"
// instead of waiting for a key that can never come.
TEST(ProgramSessionTest, HangingUpInAKeyWaitEndsTheProgramAsCallerGone) {
  test::TempBbs bbs;
  bbs.WriteFile("AREAS.LST", "C:\\ The root\r\n");
  test::ProgramSession session({"AREAS.LST"}, {{"KVLDRIVES", bbs.DriveMap()}}, bbs.Root());
  ASSERT_TRUE(session.WaitForKeyWait());
  EXPECT_EQ(session.HangUp(), 20);
  EXPECT_TRUE(session.Ended());
}

TEST(ProgramSessionTest, RunProgramGivesAllKeysAndTheExitCode) {
  test::TempBbs bbs;
  test::ProgramResult result = test::RunProgram({}, {{"KVLDRIVES", bbs.DriveMap()}}, bbs.Root(), "x");
  EXPECT_EQ(result.output.rfind("KARVEL Version 5.10", 0), 0u) << result.output;
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.exitCode, 20);  // the key came before the link closed
}

}  // namespace
}  // namespace kvl
