// SYSTEMnn.BBS and SYSTEMnn.DAT: area numbers from the file names, paths from
// the records, descriptions from DIR.BBS or the record, and the failure lines.
#include "fidosys/system_files_reader.h"

#include "fidosys_fixture.h"
#include "support/system_files.h"
#include "term/io_error_text.h"

namespace kvl::test {
namespace {

// Area number taken from a file name, with -1 for a name that gives none. The flag chooses the
// base: SYSTEM12 is 12 in decimal but 1 * 16 + 2 = 18 in hexadecimal, and AB is 10 * 16 + 11 =
// 171. In the decimal form a "$" marks hexadecimal digits, so SYSTEM$F.BBS is 15; in the
// hexadecimal form the "$" itself is refused. No digits at all means area 0, but a "$" with
// nothing after it is no number.
TEST(SystemFileAreaTest, NumberFromTheName) {
  struct Case {
    const char* name;
    bool hex;
    int area;
  };
  for (const Case& c : {Case{"SYSTEM.BBS", false, 0}, Case{"SYSTEM1.BBS", false, 1}, Case{"SYSTEM12.BBS", false, 12},
                        Case{"SYSTEM01.BBS", false, 1}, Case{"SYSTEM99.BBS", false, 99},
                        Case{"SYSTEMAB.BBS", false, -1}, Case{"SYSTEM1A.BBS", false, -1},
                        Case{"SYSTEM-1.BBS", false, -1}, Case{"SYSTEM$1.BBS", false, 1},
                        Case{"SYSTEM$F.BBS", false, 15}, Case{"SYSTEM$.BBS", false, -1},
                        Case{"SYSTEM$G.BBS", false, -1}, Case{"SYSTEM$1.DAT", true, -1},
                        Case{"SYSTEM.DAT", true, 0}, Case{"SYSTEMAB.DAT", true, 171}, Case{"SYSTEMFF.DAT", true, 255},
                        Case{"SYSTEM12.DAT", true, 18}, Case{"SYSTEMf.DAT", true, 15},
                        Case{"SYSTEMG.DAT", true, -1}}) {
    EXPECT_EQ(SystemFileArea(c.name, c.hex), c.area) << c.name;
  }
}

// Each helper runs one reader on a new table, so two reads in one test cannot lend each other
// areas. The notes and the screen, however, last for the whole test and gather what every read
// leaves.
class SystemFilesReaderTest : public FidosysTest {
 protected:
  AreaTable ReadBbs(int expectedError) {
    AreaTable areas;
    // Starts at a value no test expects, so a reader that returns without setting its result fails
    // the check.
    int error = -1;
    ReadSystemBbs(areas, settings, error, &notes_);
    EXPECT_EQ(error, expectedError);
    return areas;
  }
  AreaTable ReadDat(int expectedError) {
    AreaTable areas;
    int error = -1;
    ReadSystemDat(areas, settings, error, &notes_);
    EXPECT_EQ(error, expectedError);
    return areas;
  }
  ReaderNotes notes_;
};

TEST_F(SystemFilesReaderTest, BbsFilesGiveTheirAreasAndDirBbsTheDescriptions) {
  bbs_.WriteFile("SYSTEM.BBS", SystemBbsBytes("C:\\FILES\\SYSOP"));
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("c:/files/uploads"));
  // A lower-case file name on disk is found as well. The path comes back relative and with its
  // trailing backslash, because this reader neither resolves nor splits it.
  bbs_.WriteFile("system12.bbs", SystemBbsBytes("FILES\\GAMES\\"));
  // AB is no decimal number, so the file is passed over without a line on the screen or an error.
  bbs_.WriteFile("SYSTEMAB.BBS", SystemBbsBytes("C:\\NOT\\AN\\AREA"));
  bbs_.WriteFile("FILES/UPLOADS/dir.bbs", DirBbsText("Fresh uploads, unchecked"));
  bbs_.WriteFile("FILES/GAMES/DIR.BBS", "Games\nsecond line\n");
  settings.Sysop = false;  // switch C holds with this source too

  const AreaTable areas = ReadBbs(0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.BBS Files"}));
  EXPECT_FALSE(settings.Sysop) << "no caller of a door may be given the DOS command by the area source";
  // The table reaches to the highest two-digit number, not to the highest area found, which is 12
  // here.
  EXPECT_EQ(areas.LastArea, 99);
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{0, 1, 12}));
  EXPECT_EQ(Slot(areas, 0).ParentPath, "C:\\FILES\\SYSOP");
  EXPECT_EQ(Slot(areas, 0).AreaDescription, "");  // no DIR.BBS, no message
  EXPECT_EQ(Slot(areas, 1).ParentPath, "C:\\FILES\\UPLOADS");
  EXPECT_EQ(Slot(areas, 1).AreaDescription, "Fresh uploads, unchecked");
  EXPECT_EQ(Slot(areas, 12).ParentPath, "FILES\\GAMES\\");
  EXPECT_EQ(Slot(areas, 12).AreaDescription, "Games");
}

TEST_F(SystemFilesReaderTest, DirBbsLineIsCutTo70) {
  bbs_.WriteFile("SYSTEM3.BBS", SystemBbsBytes("C:\\AREA"));
  bbs_.WriteFile("AREA/DIR.BBS", std::string(90, 'x') + "\r\n");
  const AreaTable areas = ReadBbs(0);
  EXPECT_EQ(Slot(areas, 3).AreaDescription, std::string(70, 'x'));
}

// Without sysop rights a DIR.BBS that is a link is read only when it leads
// to a file in the directory of one of the table's areas: one that leads
// out of them gives no description, and nothing of it is known.
TEST_F(SystemFilesReaderTest, WithoutSysopADirBbsLinkedOutOfTheAreasGivesNoDescription) {
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\ONE"));
  bbs_.WriteFile("SYSTEM2.BBS", SystemBbsBytes("C:\\TWO"));
  bbs_.WriteFile("TWO/DIR.BBS", "Second area\r\n");
  bbs_.WriteFile("SECRET/PRIVATE", "private words\r\n");
  bbs_.MakeDir("ONE");
  // Four rounds: a caller and then the sysop, each with a link out of the areas and a link into
  // area 2.
  for (const bool sysop : {false, true}) {
    SCOPED_TRACE(sysop ? "as the sysop" : "a caller");
    settings.Sysop = sysop;
    const struct {
      const char* target;
      const char* description;
      bool inAnArea;
    } cases[] = {{"SECRET/PRIVATE", "private words", false}, {"TWO/DIR.BBS", "Second area", true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.target);
      // symlink fails when the name is taken, so the link of the previous round goes first.
      // Removing it leaves its target alone; in the first round there is nothing to remove.
      std::remove(bbs_.Host("ONE/DIR.BBS").c_str());
      ASSERT_EQ(symlink(bbs_.Host(c.target).c_str(), bbs_.Host("ONE/DIR.BBS").c_str()), 0);
      const AreaTable areas = ReadBbs(0);
      // False only for a caller whose link leads to SECRET/PRIVATE. Then the origin must also say
      // that no file exists, so that the record does not give away the target.
      const bool read = sysop || c.inAnArea;
      EXPECT_EQ(Slot(areas, 1).AreaDescription, read ? c.description : "");
      EXPECT_EQ(Slot(areas, 1).DirBbsOrigin.stamp.exists, read);
    }
  }
}

// A DIR.BBS far larger than a catalogue (a sparse file of 64 GiB with no
// line end) gives no description and is not read to its end.
TEST_F(SystemFilesReaderTest, ADirBbsTooLargeGivesNoDescription) {
  bbs_.WriteFile("SYSTEM3.BBS", SystemBbsBytes("C:\\AREA"));
  bbs_.WriteFile("AREA/DIR.BBS", "");
  // Extends the empty file without writing data; the gap reads as zero bytes. The LL matters: 64
  // << 30 does not fit a 32-bit int.
  ASSERT_EQ(truncate(bbs_.Host("AREA/DIR.BBS").c_str(), 64LL << 30), 0);
  const AreaTable areas = ReadBbs(0);
  EXPECT_EQ(Slot(areas, 3).AreaDescription, "");
  EXPECT_EQ(Slot(areas, 3).DirBbsOrigin.length, 0u);
}

// SYSTEM01 and SYSTEM1 both mean area 1. The one with the zero is created first and also comes
// first by name, since "0" sorts before "1".
TEST_F(SystemFilesReaderTest, LaterFileOfTheSameNumberWins) {
  bbs_.WriteFile("SYSTEM01.BBS", SystemBbsBytes("C:\\FIRST"));
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\SECOND"));
  bbs_.WriteFile("SYSTEM02.BBS", SystemBbsBytes("C:\\KEPT"));
  bbs_.WriteFile("SYSTEM2.BBS", SystemBbsBytes(""));  // no path: replaces nothing
  const AreaTable areas = ReadBbs(0);
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 2}));
  EXPECT_EQ(Slot(areas, 1).ParentPath, "C:\\SECOND");
  EXPECT_EQ(Slot(areas, 2).ParentPath, "C:\\KEPT");
}

TEST_F(SystemFilesReaderTest, PathFillingTheRecordHasNoZeroByte) {
  // 3 + 39 = 42 characters leave no room for a terminator, so the reader has to stop at the
  // field's length instead of running on into the bytes behind it.
  const std::string path = "C:\\" + std::string(39, 'Q');  // 42 characters
  bbs_.WriteFile("SYSTEM4.BBS", SystemBbsBytes(path));
  bbs_.WriteFile("SYSTEM4.DAT", SystemDatBytes(path, std::string(39, 'D')));
  const AreaTable bbs = ReadBbs(0);
  EXPECT_EQ(Slot(bbs, 4).ParentPath, path);
  const AreaTable dat = ReadDat(0);
  EXPECT_EQ(Slot(dat, 4).ParentPath, path);
  EXPECT_EQ(Slot(dat, 4).AreaDescription, std::string(39, 'D'));
}

// A SYSTEMnn.DAT file does not help here: this reader does not turn to the other kind itself, it
// only reports error 1 and leaves LastArea at -1.
TEST_F(SystemFilesReaderTest, NoBbsFileIsError1AndNoTable) {
  bbs_.WriteFile("SYSTEM1.DAT", SystemDatBytes("C:\\A", "A"));
  const AreaTable areas = ReadBbs(1);
  EXPECT_EQ(areas.LastArea, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.BBS Files"}));
}

// Error 2 does not mean an empty table: area 7 comes after the bad file and is still read, so the
// areas that were sound remain usable.
TEST_F(SystemFilesReaderTest, UnreadableFileIsReportedAndTheOthersStillRead) {
  bbs_.WriteFile("SYSTEM1.BBS", SystemBbsBytes("C:\\ONE"));
  bbs_.WriteFile("SYSTEM5.BBS", SystemBbsBytes("C:\\FIVE").substr(0, 100));  // shorter than a record
  bbs_.WriteFile("SYSTEM7.BBS", SystemBbsBytes("C:\\SEVEN"));
  const AreaTable areas = ReadBbs(2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.BBS Files",
                                               "READ - SYSTEM5.BBS" + IoErrorMessage(dos::kDiskRead)}));
  EXPECT_TRUE(LineInColor(1, Error));
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 7}));
}

TEST_F(SystemFilesReaderTest, DatFilesAreHexadecimalWithTheirOwnDescriptions) {
  bbs_.WriteFile("SYSTEM.DAT", SystemDatBytes("C:\\ZERO", "Area zero"));
  bbs_.WriteFile("SYSTEMAB.DAT", SystemDatBytes("c:\\files\\ab", "Hex area AB"));
  bbs_.WriteFile("SYSTEM10.DAT", SystemDatBytes("C:\\SIXTEEN", "Sixteen"));
  bbs_.WriteFile("SYSTEMXY.DAT", SystemDatBytes("C:\\SKIPPED", "No number"));
  // Lies in the directory of area 16, so a reader that looked there would show this text instead
  // of "Sixteen".
  bbs_.WriteFile("SIXTEEN/DIR.BBS", DirBbsText("never read"));
  const AreaTable areas = ReadDat(0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.DAT Files (Hex nn values)"}));
  EXPECT_EQ(areas.LastArea, 255);
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{0, 16, 171}));
  EXPECT_EQ(Slot(areas, 171).ParentPath, "C:\\FILES\\AB");
  EXPECT_EQ(Slot(areas, 171).AreaDescription, "Hex area AB");
  EXPECT_EQ(Slot(areas, 16).AreaDescription, "Sixteen");
  EXPECT_TRUE(settings.Sysop);
}

TEST_F(SystemFilesReaderTest, NoDatFileIsError1) {
  const AreaTable areas = ReadDat(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading SYSTEMnn.DAT Files (Hex nn values)"}));
  // TakenSlots counts from 0 to LastArea, so it is empty for a table without slots as well as for
  // one whose slots are all free.
  EXPECT_TRUE(TakenSlots(areas).empty());
}

}  // namespace
}  // namespace kvl::test
