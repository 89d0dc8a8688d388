// The TEMP area prompt on row 24: typed paths in every form, making a missing
// directory, refusing one, and the current directories afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu_fixture.h"
#include "platform/drives.h"
#include "menu/temp_area_prompt.h"

namespace kvl::test {
namespace {

// Runs AskTempAreaPath for slot 9 on scripted keys and compares the added flag, the slot's record,
// the current directories and the screen. Ask feeds the written bytes to the screen and also
// returns them, so that a test can find a question or message that row 24 no longer shows.
class TempAreaPromptTest : public MenuTest {
 protected:
  TempAreaPromptTest() : MenuTest(/*withDriveD=*/true) {
    // Slots counts slot 0 as well, so a last area of 9 needs ten entries; slot 9 starts empty.
    areas_.LastArea = 9;
    areas_.Slots.resize(10);
  }

  // Runs the prompt for slot 9 on the keys; the bytes written.
  std::string Ask(const std::string& keys) {
    const std::string output = RunWithKeys(keys, [&] { AskTempAreaPath(areas_, 9, added_); });
    screen_.Feed(output);
    return output;
  }

  const AreaRecord* Slot() const { return areas_.Area(9); }

  bool added_ = false;
};

TEST_F(TempAreaPromptTest, EscapeOrAnEmptyAnswerLeavesThePromptAndTheSlot) {
  for (const char* keys : {"\x1b", "\r"}) {
    SCOPED_TRACE(keys);
    // Set beforehand so that the check below proves the prompt itself clears the flag.
    added_ = true;
    Ask(keys);
    EXPECT_FALSE(added_);
    EXPECT_EQ(Slot(), nullptr);
    // The label takes 21 columns and the blanks 48, which puts Esc at column 70.
    EXPECT_EQ(screen_.RowTrimmed(24), "Path for TEMP Area 9:" + std::string(48, ' ') + "Esc");
  }
}

TEST_F(TempAreaPromptTest, ExistingRelativeDirectoryBecomesAFullPath) {
  bbs_.MakeDir("FILES/NEW");
  ASSERT_TRUE(dos::ChangeDir("C:\\FILES"));
  Ask("NEW\r");
  EXPECT_TRUE(added_);
  ASSERT_NE(Slot(), nullptr);
  EXPECT_TRUE(Slot()->IsTemp);
  EXPECT_FALSE(Slot()->BackupMade);
  EXPECT_EQ(Slot()->ParentPath, "C:\\FILES\\");
  EXPECT_EQ(Slot()->DirName, "NEW");
  EXPECT_EQ(Slot()->AreaDescription, "Dynamically Added Area");
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\FILES");
  EXPECT_EQ(screen_.RowTrimmed(24), "");
}

TEST_F(TempAreaPromptTest, TypedPathMayUseSlashes) {
  bbs_.MakeDir("FILES/NEW");
  Ask("/FILES/NEW\r");
  // An assertion, because Slot() is null when nothing was added and the next line dereferences it.
  ASSERT_TRUE(added_);
  EXPECT_EQ(Slot()->Folder(), "C:\\FILES\\NEW");
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\");
}

TEST_F(TempAreaPromptTest, DriveLetterGivesTheRootOfThatDrive) {
  Ask("D:\r");
  ASSERT_TRUE(added_);
  // A bare drive has no parent, and its folder carries no trailing backslash.
  EXPECT_EQ(Slot()->ParentPath, "");
  EXPECT_EQ(Slot()->DirName, "D:");
  EXPECT_EQ(Slot()->Folder(), "D:");
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\");
}

TEST_F(TempAreaPromptTest, OtherDriveKeepsItsNewCurrentDirectory) {
  std::filesystem::create_directories(bbs_.RootD() + "/SUB");
  Ask("D:\\SUB\r");
  ASSERT_TRUE(added_);
  EXPECT_EQ(Slot()->Folder(), "D:\\SUB");
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  // Drive 4 is D, while 0 means the current drive: C stays current, but D is left in the typed
  // directory.
  EXPECT_EQ(dos::GetCurrentDir(4), "D:\\SUB");
}

TEST_F(TempAreaPromptTest, MissingDirectoryIsMadeOnYes) {
  ASSERT_TRUE(dos::ChangeDir("C:\\"));
  bbs_.MakeDir("FILES");
  ASSERT_TRUE(dos::ChangeDir("C:\\FILES"));
  // The x is neither answer and is passed over; the capital Y then counts as yes.
  const std::string output = Ask("NEWDIR\rxY");
  EXPECT_NE(output.find("NEWDIR does not exist - create it? (y/n) "), std::string::npos);
  ASSERT_TRUE(added_);
  EXPECT_TRUE(bbs_.Exists("FILES/NEWDIR"));
  EXPECT_EQ(Slot()->Folder(), "C:\\FILES\\NEWDIR");
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\FILES");
  EXPECT_EQ(screen_.RowTrimmed(24), "");
}

TEST_F(TempAreaPromptTest, MissingDirectoryRefusedOnNo) {
  Ask("NEWDIR\rzn");
  EXPECT_FALSE(added_);
  EXPECT_EQ(Slot(), nullptr);
  EXPECT_FALSE(bbs_.Exists("NEWDIR"));
  EXPECT_FALSE(bbs_.Exists("newdir"));
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\");
}

TEST_F(TempAreaPromptTest, DirectoryThatCannotBeMadeIsReported) {
  // NOPE is missing too, so SUB has no parent to be made in; the last blank answers "press any
  // key".
  const std::string output = Ask("NOPE/SUB\ry ");
  EXPECT_FALSE(added_);
  EXPECT_EQ(Slot(), nullptr);
  EXPECT_NE(output.find("Unable to create NOPE\\SUB  press any key "), std::string::npos);
  // The message was in the Error colours (bold white on red).
  EXPECT_NE(output.find("\x1b[0m\x1b[1m\x1b[37;41mUnable to create "), std::string::npos);
  EXPECT_FALSE(bbs_.Exists("NOPE"));
}

TEST_F(TempAreaPromptTest, NameTooLongForAnAreaIsRefusedNotCut) {
  // The directory exists, so its 17-character name is the only reason left for the refusal.
  bbs_.MakeDir("DOWNLOADS_ARCHIVE");
  const std::string output = Ask("DOWNLOADS_ARCHIVE\r ");
  EXPECT_FALSE(added_);
  EXPECT_EQ(Slot(), nullptr);
  EXPECT_NE(output.find("Path too long for an area: C:\\DOWNLOADS_ARCHIVE  press any key "),
            std::string::npos);
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\");
}

}  // namespace
}  // namespace kvl::test
