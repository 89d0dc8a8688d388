// The exit screen puts back the start directory and colours that start-up
// saved.
#include "driver/area_run.h"

#include "fidosys/fidosys_fixture.h"
#include "platform/drives.h"

namespace kvl::test {
namespace {

// Runs ShowExitScreen directly on a drive tree with C: and D: and reads the outcome from the DOS
// layer, the settings and the fixture's screen. Each test first sets a current directory or a
// StartState, so that what the call restores can be told from what was there before.
class ExitScreenTest : public FidosysTest {
 protected:
  ExitScreenTest() : FidosysTest(/*withDriveD=*/true) {}
};

TEST_F(ExitScreenTest, RestoresDirectoryAndColoursAndShowsTheScreen) {
  bbs_.MakeDir("BBS");
  bbs_.MakeDir("FILES");
  ASSERT_TRUE(dos::ChangeDir("C:\\FILES"));
  ShowExitScreen(StartState{7, 0, "C:\\BBS"});

  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\BBS");
  EXPECT_EQ(settings.Colors[Normal].fg, 7);
  EXPECT_EQ(settings.Colors[Normal].bg, 0);
  EXPECT_EQ(screen_->Row(8), std::string(13, ' ') + "KARVEL Utility  -  5.10");
  for (int row = 1; row <= 25; ++row) {
    const bool credit = row == 10 || row == 12 || row == 13 || row == 14 || row == 16 || row == 18;
    if (row == 8) continue;
    if (credit) {
      // The index counts from 0, so 13 is screen column 14; only the indent of these rows is
      // checked, not their text.
      EXPECT_EQ(screen_->Row(row).find_first_not_of(' '), 13u) << "row " << row;
    } else {
      EXPECT_EQ(screen_->Row(row), "") << "row " << row;
    }
  }
  EXPECT_EQ(screen_->At(14, 8).fg, 7);
  EXPECT_EQ(screen_->At(14, 8).bg, 0);
  EXPECT_EQ(screen_->At(1, 1).fg, 7);  // cleared in the restored colours
  EXPECT_EQ(screen_->Col(), 1);
  EXPECT_EQ(screen_->RowNow(), 20);
}

TEST_F(ExitScreenTest, StartOnAnotherDriveMakesThatDriveCurrent) {
  ASSERT_TRUE(dos::ChangeDir("C:\\"));
  ShowExitScreen(StartState{2, 0, "D:\\"});
  EXPECT_EQ(dos::CurrentDrive(), 'D');
}

TEST_F(ExitScreenTest, ColoursOffSetsNoColour) {
  // With 255 for both colours, the screen must appear without a single colour change.
  ShowExitScreen(StartState{255, 255, "C:\\"});
  EXPECT_EQ(screen_->ColorChanges(), 0);
  EXPECT_EQ(screen_->Row(8), std::string(13, ' ') + "KARVEL Utility  -  5.10");
}

TEST_F(ExitScreenTest, VanishedStartDirectoryStillShowsTheScreen) {
  bbs_.MakeDir("FILES");
  ASSERT_TRUE(dos::ChangeDir("C:\\FILES"));
  // C:\GONE is never created, so the current directory must stay C:\FILES.
  ShowExitScreen(StartState{7, 0, "C:\\GONE"});
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\FILES");
  EXPECT_EQ(screen_->RowNow(), 20);
}

}  // namespace
}  // namespace kvl::test
