// One area run in process, on scripted keys: load, the editor, the write-back
// and its reports; the export from the menu and in batch mode.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "driver/area_run.h"
#include "platform/fault_injection.h"
#include "records/settings.h"
#include "menu/menu_fixture.h"

namespace kvl::test {
namespace {

class AreaRunTest : public MenuTest {
 protected:
  AreaRunTest() {
    AddArea(1, "C:\\FILES\\", "NEW", "New uploads");
    bbs_.WriteFile("FILES/NEW/FILES.BBS", "LISTED.ZIP   Listed upload\r\n\x1a");
    bbs_.WriteFile("FILES/NEW/LISTED.ZIP", "listed");
    bbs_.WriteFile("FILES/NEW/STRAY.ZIP", "stray");
  }

  // Runs the area (or the statement) on the keys; the error it left.
  int Run(int area, const std::string& statement, const std::string& keys) {
    int error = -1;
    output_ = RunWithKeys(keys, [&] { RunArea(area, areas_, statement, error); });
    screen_.Feed(output_);
    return error;
  }

  std::string output_;
};

TEST_F(AreaRunTest, UnchangedAreaIsLeftAsItWas) {
  EXPECT_EQ(Run(1, "", "Q"), 0);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\n\x1a");
  EXPECT_FALSE(bbs_.Exists("FILES/NEW/FILES.BAK"));
  EXPECT_TRUE(output_.size() >= 2 && output_.substr(output_.size() - 2) == "\r\n");
}

TEST_F(AreaRunTest, ChangedListingIsWrittenWithTheOldKeptAsBackup) {
  settings.AdoptAll = true;  // the orphan is adopted at load: Changed
  EXPECT_EQ(Run(1, "", "Q"), 0);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"),
            "LISTED.ZIP   Listed upload\r\nSTRAY.ZIP    \r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BAK"), "LISTED.ZIP   Listed upload\r\n\x1a");
}

TEST_F(AreaRunTest, EmptyAreaGetsThePlaceholderButNoFilesBbs) {
  AddArea(2, "C:\\FILES\\", "EMPTY");
  bbs_.MakeDir("FILES/EMPTY");
  EXPECT_EQ(Run(2, "", "Q"), 0);
  EXPECT_NE(screen_.Dump().find(" New FILES.BBS - No Files Found"), std::string::npos);
  EXPECT_FALSE(bbs_.Exists("FILES/EMPTY/FILES.BBS"));
}

TEST_F(AreaRunTest, AnEditedDescriptionGoesToDirBbsOnlyWithSystemBbs) {
  // Ctrl-E, the new text, Enter, Q: with an area list file the edit lasts for
  // the run only; with SYSTEMnn.BBS it is written to DIR.BBS and kept.
  const std::string keys = std::string("\x05") + std::string(11, '\x07') + "Edited" + "\rQ";
  settings.AreaSource = AreaSourceKind::ListFile;
  EXPECT_EQ(Run(1, "", keys), 0);
  EXPECT_FALSE(bbs_.Exists("FILES/NEW/DIR.BBS"));
  EXPECT_EQ(areas_.Area(1)->AreaDescription, "New uploads");

  settings.AreaSource = AreaSourceKind::SystemBbs;
  EXPECT_EQ(Run(1, "", keys), 0);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/DIR.BBS"), "Edited\r\n\x1a");
  EXPECT_EQ(areas_.Area(1)->AreaDescription, "Edited");
}

// A write-back that fails keeps the edits: after the message and a key the
// editor comes back with the listing still changed (the cursor where it
// was), and leaving it again writes the catalogue.
TEST_F(AreaRunTest, AFailedWriteBringsTheEditorBackWithTheEdits) {
  settings.AdoptAll = true;
  dos::InjectFault({dos::FaultOp::Write, 1, ENOSPC});
  EXPECT_EQ(Run(1, "", "Q Q"), 0);
  dos::ClearFault();
  EXPECT_NE(output_.find("Write FILES-BBS ERROR 2    press any key ... "), std::string::npos);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\nSTRAY.ZIP    \r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BAK"), "LISTED.ZIP   Listed upload\r\n\x1a");
  EXPECT_FALSE(CallerWentAway());
}

// A failure that comes again offers to leave without writing: N brings the
// editor back once more, Y leaves with the writer's code and the old
// catalogue in place, as it was.
TEST_F(AreaRunTest, ARepeatedFailureOffersToLeaveWithoutWriting) {
  settings.AdoptAll = true;
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    dos::InjectFault({dos::FaultOp::Create, 1, EIO});
    dos::AddFault({dos::FaultOp::Create, 2, EIO});
    const int error = Run(1, "", std::string("Q Q ") + answer + "Q");
    dos::ClearFault();
    EXPECT_NE(output_.find("Leave the area without writing the changes? (y/n) "), std::string::npos);
    if (std::string(answer) == "N") {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\nSTRAY.ZIP    \r\n\x1a");
      bbs_.WriteFile("FILES/NEW/FILES.BBS", "LISTED.ZIP   Listed upload\r\n\x1a");
    } else {
      EXPECT_EQ(error, 1);
      EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\n\x1a");
    }
  }
}

// FILES.BBS fails twice, the edited description goes to DIR.BBS in the first
// leaving: as the DIR.BBS write is the run's last step, its 0 stands after
// Y, and the menu comes back.
TEST_F(AreaRunTest, LeavingWithoutWritingKeepsTheCodeOfADirBbsWrittenLast) {
  settings.AdoptAll = true;
  settings.AreaSource = AreaSourceKind::SystemBbs;
  const std::string edit = std::string("\x05") + std::string(11, '\x07') + "Edited" + "\r";
  // Creates: FILES.BBS's temporary file (fails), DIR.BBS's, FILES.BBS's
  // again (fails).
  dos::InjectFault({dos::FaultOp::Create, 1, EIO});
  dos::AddFault({dos::FaultOp::Create, 3, EIO});
  const int error = Run(1, "", edit + "Q Q Y");
  dos::ClearFault();
  EXPECT_NE(output_.find("Leave the area without writing the changes? (y/n) "), std::string::npos);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/DIR.BBS"), "Edited\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\n\x1a");
}

TEST_F(AreaRunTest, LoadFailureEndsTheRunAtOnceWithItsCode) {
  settings.MaxDirEntries = 1;  // two files in the directory
  // No key is read: the editor never starts.
  EXPECT_EQ(Run(1, "", ""), 1);
  EXPECT_FALSE(CallerWentAway());
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\n\x1a");
}

TEST_F(AreaRunTest, FailedExportFromTheMenuPausesAndTheMenuComesBack) {
  EXPECT_EQ(Run(-1, "SEND 1", " "), 0);
  EXPECT_NE(output_.find("    press any key to continue ... "), std::string::npos);
}

TEST_F(AreaRunTest, FailedBatchExportKeepsItsCodeAndWaitsForNothing) {
  settings.BatchSend = true;
  EXPECT_EQ(Run(-1, "SEND 1 ", ""), 3);
  EXPECT_EQ(output_.find("press any key"), std::string::npos);
  EXPECT_FALSE(CallerWentAway());
}

TEST_F(AreaRunTest, AMenuExportWithANumberThatNamesNoAreaPausesOnItsMessage) {
  // The message on row 23 stays until a key, then the menu comes back.
  EXPECT_EQ(Run(-1, "SEND 1 4 TO C:\\LIST.TXT", " "), 0);
  EXPECT_EQ(screen_.RowTrimmed(23), "4 is NOT a valid Area Number    press any key to continue ...");
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT").rfind("Area 1 - New uploads\r\n", 0), 0u);
}

TEST_F(AreaRunTest, ExportFromTheMenuWritesTheFile) {
  EXPECT_EQ(Run(-1, "SEND 1 TO C:\\LIST.TXT", ""), 0);
  const std::string list = bbs_.ReadFile("LIST.TXT");
  EXPECT_EQ(list.rfind("Area 1 - New uploads\r\n", 0), 0u) << list;
  EXPECT_NE(list.find("LISTED.ZIP"), std::string::npos);
}

}  // namespace
}  // namespace kvl::test
