// The DIR.BBS writer: content, backup, on-disk name and its result codes.
#include "store/dir_bbs_writer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>

#include "platform/fault_injection.h"
#include "store_fixture.h"

namespace kvl {
namespace {

// Calls the DIR.BBS writer on a scratch AREA directory and compares the bytes, the names left on
// disk and the result code. WriteDescription starts the code at -1, so a writer that never sets it
// cannot pass for success. Settings such as WriteEof and NoBak are changed in a test before the
// call that has to see them. Failures come from faults armed for a numbered call of one operation,
// and ClearFault runs before the directory is looked at.
class DirBbsWriterTest : public test::StoreTest {
 protected:
  int WriteDescription(const std::string& description, const std::string& folder = "C:\\AREA") {
    int result = -1;
    WriteDirBbs(description, folder, result);
    return result;
  }
};

TEST_F(DirBbsWriterTest, WritesTheDescriptionLine) {
  bbs_.MakeDir("AREA");
  EXPECT_EQ(WriteDescription("Uploads from callers"), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "Uploads from callers\r\n\x1a");
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"DIR.BBS"}));
  EXPECT_EQ(screen_->Written(), "");  // the caller reports; the writer shows nothing
}

TEST_F(DirBbsWriterTest, EmptyDescriptionAndEofCharOff) {
  bbs_.MakeDir("AREA");
  EXPECT_EQ(WriteDescription(""), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "\r\n\x1a");
  settings.WriteEof = false;
  EXPECT_EQ(WriteDescription("Games"), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "Games\r\n");
}

TEST_F(DirBbsWriterTest, DescriptionIsCutTo70Characters) {
  bbs_.MakeDir("AREA");
  // The cut applies to the text alone: 90 characters go in, 70 come out, and the line end and
  // Ctrl-Z follow them.
  EXPECT_EQ(WriteDescription(std::string(90, 'd')), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), std::string(70, 'd') + "\r\n\x1a");
}

TEST_F(DirBbsWriterTest, KeepsThePreviousVersionAsBackup) {
  bbs_.WriteFile("AREA/dir.bbs", "Old\r\n");
  EXPECT_EQ(WriteDescription("First"), 0);
  EXPECT_EQ(WriteDescription("Second"), 0);
  // One generation is kept: the second write replaces the backup of "Old" with "First". The backup
  // takes its lower case from dir.bbs.
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"dir.bbs", "dir.bak"}));
  EXPECT_EQ(bbs_.ReadFile("AREA/dir.bbs"), "Second\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/dir.bak"), "First\r\n\x1a");
}

TEST_F(DirBbsWriterTest, NoBakLeavesNoBackup) {
  settings.NoBak = true;
  bbs_.WriteFile("AREA/DIR.BBS", "Old\r\n");
  // A backup from an earlier run has to go as well, not just the new one be left out.
  bbs_.WriteFile("AREA/DIR.BAK", "Older\r\n");
  EXPECT_EQ(WriteDescription("New"), 0);
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"DIR.BBS"}));
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "New\r\n\x1a");
}

// A temporary file that could not be made cannot be deleted either: the code
// is 5 (1 would say that the clean-up worked).
TEST_F(DirBbsWriterTest, MissingDirectoryGivesCode5) {
  EXPECT_EQ(WriteDescription("Lost", "C:\\NOPE"), 5);
  EXPECT_FALSE(bbs_.Exists("NOPE"));
}

// The older backup stays too: DIR.BAK is only ever a DIR.BBS that was
// replaced.
TEST_F(DirBbsWriterTest, AFailedRenameGivesCode4AndKeepsTheOldFileAndBackup) {
  bbs_.WriteFile("AREA/DIR.BBS", "Old\r\n");
  bbs_.WriteFile("AREA/DIR.BAK", "Older\r\n");
  dos::InjectFault({dos::FaultOp::Rename, 1, EIO});
  EXPECT_EQ(WriteDescription("New"), 4);
  dos::ClearFault();
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "Old\r\n");
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BAK"), "Older\r\n");
  EXPECT_EQ(NamesIn("AREA"), (std::set<std::string>{"DIR.BBS", "DIR.BAK"}));
}

// The cleanup after a failed write that cannot remove the temporary file.
TEST_F(DirBbsWriterTest, ATemporaryFileThatCannotBeRemovedGivesCode5) {
  bbs_.WriteFile("AREA/DIR.BBS", "Old\r\n");
  dos::InjectFault({dos::FaultOp::Close, 1, EIO});
  dos::AddFault({dos::FaultOp::Unlink, 1, EIO});
  EXPECT_EQ(WriteDescription("New"), 5);
  dos::ClearFault();
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "Old\r\n");
  // It stays under its hidden name, where nothing lists it.
  const std::set<std::string> names = NamesIn("AREA");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names.contains("DIR.BBS"));
  EXPECT_TRUE(names.begin()->starts_with(".kvl-")) << *names.begin();
}

// DIR.BBS keeps its line end; a Unix one gets no Ctrl-Z.
TEST_F(DirBbsWriterTest, KeepsTheLineEndOfTheOldFile) {
  for (const char* eol : {"\n", "\r", "\r\n"}) {
    bbs_.WriteFile("AREA/DIR.BBS", std::string("Old") + eol);
    EXPECT_EQ(WriteDescription("New"), 0);
    EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), std::string("New") + eol + (std::string(eol) == "\n" ? "" : "\x1a"));
  }
}

}  // namespace
}  // namespace kvl
