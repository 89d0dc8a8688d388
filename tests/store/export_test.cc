// The export of area listings: the SEND statement, the text written, the
// question, the failures and the limits without sysop rights.
#include "store/export.h"
#include "store/export_format.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "platform/held_directories.h"
#include "store_fixture.h"

namespace kvl {
namespace {

using test::DosDate;

// A std::string rather than a literal, so that it can be joined with + to the literals in the
// expected texts. It is the last byte of an export while settings.WriteEof is on.
const std::string kCtrlZ = "\x1a";

// Four areas at the odd numbers 1 to 7. The gaps matter: number 2 is an empty slot, which one test
// uses as a wrong area number and another fills with an area of its own.
class ExportTest : public test::StoreTest {
 protected:
  ExportTest() {
    areas_.Reset(9);
    AddArea(1, "AREA1", "First area");
    AddArea(3, "AREA3", "Third area");
    AddArea(5, "AREA5", "Fifth area");
    AddArea(7, "AREA7", "Seventh area");
    bbs_.WriteFileDated("AREA1/FOO.ZIP", 12345, DosDate(1990, 2, 1));
    // This file has no line in the catalogue, so it loads as an orphan. Area1() has no line for
    // it, and each comparison with Area1() therefore also checks that orphans stay out of an
    // export.
    bbs_.WriteFile("AREA1/ORPH.ZIP", "o");
    bbs_.WriteFile("AREA1/FILES.BBS", "-- Area one\r\nFOO.ZIP A program\r\nGONE.ZIP Not here\r\n");
    bbs_.WriteFileDated("AREA3/BAR.ZIP", 7, DosDate(2001, 12, 31));
    bbs_.WriteFile("AREA3/FILES.BBS", "BAR.ZIP Three\r\n");
    // Areas 5 and 7 hold a single comment line and no files. Tests that need a special catalogue
    // write it over the one of area 5, which leaves Area1() and Area3() valid.
    bbs_.WriteFile("AREA5/FILES.BBS", "-- five\r\n");
    bbs_.WriteFile("AREA7/FILES.BBS", "-- seven\r\n");
  }

  // Fills the slot of the number and makes no directory: the test has to create that itself.
  // Parent path and name together give the folder, for instance C:\AREA1 for "AREA1".
  void AddArea(int number, const std::string& dirName, const std::string& description) {
    auto area = std::make_unique<AreaRecord>();
    area->ParentPath = "C:\\";
    area->DirName = dirName;
    area->AreaDescription = description;
    areas_.Slots[number] = std::move(area);
  }

  // Runs one statement with a listing of its own, so nothing carries over from one export to the
  // next but the files, the settings and the screen. The listing takes its size from the settings
  // at the time of the call. The start value -1 shows up if ExportAreas leaves the result unset.
  int Export(const std::string& statement) {
    AreaListing listing(settings.MaxFbbsEntries);
    int result = -1;
    ExportAreas(statement, areas_, listing, result);
    EXPECT_EQ(listing.Count, 0) << "the listing is emptied after each area";
    return result;
  }

  // The text expected for area 1. The name is padded to 13 columns, the size stands right-aligned
  // in the next 7 and one blank follows; "Missing" fills the same 7 columns. The blank line after
  // an area is not included, because a shared destination has it and a per-area file does not.
  static std::string Area1() {
    return "Area 1 - First area\r\n"
           "-- Area one\r\n"
           "FOO.ZIP      " "  12345 " "A program\r\n"
           "GONE.ZIP     " "Missing " "Not here\r\n";
  }
  static std::string Area3() {
    return "Area 3 - Third area\r\n"
           "BAR.ZIP      " "      7 " "Three\r\n";
  }

  // Handed to ExportAreas as it stands at the call, so a test may add or replace areas before it
  // calls Export.
  AreaTable areas_;
};

TEST_F(ExportTest, AreasGoIntoOneFileInTheOrderWritten) {
  EXPECT_EQ(Export("SEND 1,3 TO LIST.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), Area1() + "\r\n" + Area3() + "\r\n" + kCtrlZ);
  // The status line is rewritten for each area, so what remains on row 24 names the last one.
  EXPECT_EQ(screen_->Row(24), "Sending Area    3 to LIST.TXT");

  // The order is that of the statement and not of the table, and a repeated number is exported
  // again: 3 1 3 gives three blocks. The new file name avoids the question about an existing
  // destination.
  EXPECT_EQ(Export("SEND 3 1 3 TO LIST2.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("LIST2.TXT"), Area3() + "\r\n" + Area1() + "\r\n" + Area3() + "\r\n" + kCtrlZ);
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

TEST_F(ExportTest, ADigitOfTheDestinationIsNoAreaNumber) {
  // Area 7 exists on purpose. If the search for numbers ran on past TO, the 7 of the file name
  // would add "Seventh area" to the export.
  EXPECT_EQ(Export("SEND 5 TO 7.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("7.TXT"), "Area 5 - Fifth area\r\n-- five\r\n\r\n" + kCtrlZ);
}

// A statement without numbers is no error: the destination is still created and ended. That leaves
// a single Ctrl-Z, or a file of no bytes when WriteEof is off.
TEST_F(ExportTest, StatementWithoutNumbersGivesAnEmptyExport) {
  EXPECT_EQ(Export("SEND TO X"), 0);
  EXPECT_EQ(bbs_.ReadFile("X"), kCtrlZ);
  settings.WriteEof = false;
  EXPECT_EQ(Export("SEND TO Y"), 0);
  EXPECT_EQ(bbs_.ReadFile("Y"), "");
}

TEST_F(ExportTest, StatementErrorsLeaveNoFile) {
  struct Case {
    std::string statement, message;
  };
  // TO has to be in upper case, as the second case shows, and a destination made of blanks counts
  // as none.
  const std::vector<Case> cases = {
      {"SEND 1 3", "Unable to Send: TO statement not found"},
      {"SEND 1 to list.txt", "Unable to Send: TO statement not found"},
      {"SEND 1 TO ", "Unable to Send: No Destination file name"},
      {"SEND 1 TO    ", "Unable to Send: No Destination file name"},
  };
  // Taken before the first case, so that a file left behind by one statement would also show in
  // the cases after it.
  const std::set<std::string> before = NamesIn("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // A new screen for each case; otherwise row 23 could still hold the same message from the case
    // before and hide a missing one.
    InstallScreen();
    EXPECT_EQ(Export(c.statement), 3);
    EXPECT_EQ(screen_->Row(23), c.message);
    EXPECT_EQ(NamesIn(""), before);
  }
}

TEST_F(ExportTest, NumbersThatNameNoAreaAreReportedAndSkipped) {
  // The areas that exist are exported; the result says that not every area
  // named was.
  EXPECT_EQ(Export("SEND 1 99999 9 2 TO LIST.TXT"), kExportAreaNotExported);
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), Area1() + "\r\n" + kCtrlZ);
  EXPECT_EQ(screen_->Row(23), "2 is NOT a valid Area Number");
  // The messages share row 23 and the last one, for 2, stays there. The earlier ones have to be
  // looked for in everything that was written.
  EXPECT_NE(screen_->Written().find("99999 is NOT a valid Area Number"), std::string::npos);
  EXPECT_NE(screen_->Written().find("9 is NOT a valid Area Number"), std::string::npos);
}

TEST_F(ExportTest, AnAtCommentEndsTheArea) {
  std::string catalogue;
  for (int i = 0; i < 10; ++i) catalogue += "-- line " + std::to_string(i) + "\r\n";
  // The @ line ends the area for good: neither that line, nor the file line, nor the ordinary
  // comment after it may appear. The blank line and the Ctrl-Z still follow, since the export
  // itself goes on.
  catalogue += "@ sysop only from here\r\nSECRET.ZIP hidden\r\n-- after\r\n";
  bbs_.WriteFile("AREA5/FILES.BBS", catalogue);
  EXPECT_EQ(Export("SEND 5 TO LIST.TXT"), 0);
  std::string expected = "Area 5 - Fifth area\r\n";
  for (int i = 0; i < 10; ++i) expected += "-- line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), expected + "\r\n" + kCtrlZ);
}

TEST_F(ExportTest, ColumnsWithAndWithoutShowDate) {
  // 80 characters are more than either layout has room for, so both cut the description. Without
  // the date 13 + 7 + 1 columns leave 59 for it; with the date, 13 + 7 + 11 leave 49.
  const std::string longText(80, 'd');
  bbs_.WriteFile("AREA5/FILES.BBS", "-- five\r\nFOO.ZIP " + longText + "\r\nGONE.ZIP " + longText + "\r\n");
  bbs_.WriteFileDated("AREA5/FOO.ZIP", 12345, DosDate(1990, 2, 1));
  // Not in the catalogue, so it is an orphan and must be absent from both expected texts.
  bbs_.WriteFileDated("AREA5/HUGE.ZIP", 9, DosDate(1990, 2, 1));

  EXPECT_EQ(Export("SEND 5 TO OFF.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("OFF.TXT"), "Area 5 - Fifth area\r\n-- five\r\n"
                                      "FOO.ZIP" + std::string(6, ' ') + "  12345" + " " + std::string(59, 'd') + "\r\n"
                                      "GONE.ZIP" + std::string(5, ' ') + "Missing " + std::string(59, 'd') + "\r\n"
                                      "\r\n" + kCtrlZ);
  settings.ShowDate = true;
  EXPECT_EQ(Export("SEND 5 TO ON.TXT"), 0);
  const std::string on = bbs_.ReadFile("ON.TXT");
  // A missing file has no date, so 10 blanks stand in its place. Its description then starts in
  // the same column as that of a present file: 13 + 8 + 10 = 31 columns come before it.
  EXPECT_EQ(on, "Area 5 - Fifth area\r\n-- five\r\n"
                "FOO.ZIP" + std::string(6, ' ') + "  12345" + " 02/01/90  " + std::string(49, 'd') + "\r\n"
                "GONE.ZIP" + std::string(5, ' ') + "Missing " + std::string(10, ' ') + std::string(49, 'd') + "\r\n"
                "\r\n" + kCtrlZ);
  // A file line with a long description ends exactly in column 80.
  for (const std::string& text : {on, bbs_.ReadFile("OFF.TXT")}) {
    // Measured from the name to the line end, without the CR LF itself.
    const std::size_t foo = text.find("FOO.ZIP");
    EXPECT_EQ(text.find("\r\n", foo) - foo, 80u);
    const std::size_t gone = text.find("GONE.ZIP");
    EXPECT_EQ(text.find("\r\n", gone) - gone, 80u);
  }
}

// Under LONG NAMES a long name is exported whole, as spelled; one longer
// than the name column stands on a line of its own and the size and
// description keep their columns on the next line.
TEST_F(ExportTest, LongNamesAreWrittenWholeAboveTheirColumns) {
  settings.LongNames = true;
  // 251 + 4 = 255 bytes, the longest name that most Linux file systems accept.
  const std::string longest = std::string(251, 'k') + ".zip";
  bbs_.WriteFileDated("AREA5/linux-6.1.tar.xz", 12345, DosDate(1990, 2, 1));
  bbs_.WriteFileDated("AREA5/file.json", 7, DosDate(1990, 2, 1));
  bbs_.WriteFileDated("AREA5/" + longest, 1, DosDate(1990, 2, 1));
  // The first name is in upper case here and in lower case on disk; the export takes the spelling
  // on disk. The last one has no file, so the spelling of the catalogue is all there is. file.json
  // has 9 characters, fits the 13 columns and stays on one line.
  bbs_.WriteFile("AREA5/FILES.BBS", "-- five\r\nLINUX-6.1.TAR.XZ The kernel\r\nfile.json json\r\n" + longest +
                                        " Longest\r\ngone.long.name.tar.gz Not here\r\n");
  EXPECT_EQ(Export("SEND 5 TO LONG.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("LONG.TXT"), "Area 5 - Fifth area\r\n-- five\r\n"
                                       "linux-6.1.tar.xz\r\n" + std::string(13, ' ') + "  12345 The kernel\r\n"
                                       "file.json    " "      7 json\r\n" +
                                       longest + "\r\n" + std::string(13, ' ') + "      1 Longest\r\n"
                                       "gone.long.name.tar.gz\r\n" + std::string(13, ' ') + "Missing Not here\r\n"
                                       "\r\n" + kCtrlZ);
}

TEST_F(ExportTest, PerAreaFilesGoIntoEachAreaWithoutQuestion) {
  bbs_.WriteFile("AREA1/FILES.TXT", "an old export");
  // The * stands for the folder of each area. An existing file is rewritten without a question,
  // unlike a shared destination outside batch, and the status line shows the pattern as typed.
  EXPECT_EQ(Export("SEND 1 3 TO *\\FILES.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA1/FILES.TXT"), Area1() + kCtrlZ);
  EXPECT_EQ(bbs_.ReadFile("AREA3/FILES.TXT"), Area3() + kCtrlZ);
  EXPECT_EQ(screen_->KeyWaits(), 0);
  EXPECT_EQ(screen_->Row(24), "Sending Area    3 to *\\FILES.TXT");
  settings.WriteEof = false;
  EXPECT_EQ(Export("SEND 3 TO */FILES.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA3/FILES.TXT"), Area3());
}

TEST_F(ExportTest, ExistingDestinationAsksAppendOrRewrite) {
  struct Case {
    std::string keys, answer, contents;
  };
  // Other keys are ignored (x) and both cases of a letter count. In the third case a zero byte
  // starts a DOS extended key: the R after it belongs to that key and must not be taken as
  // "rewrite", so the answer is the later a. The length 2 is needed because a string built from
  // the bare literal would stop at the zero byte.
  const std::vector<Case> cases = {
      {"xa", "APPEND", "old\r\n" + Area1() + "\r\n" + kCtrlZ},
      {"R", "REWRITE", Area1() + "\r\n" + kCtrlZ},
      {std::string("\0R", 2) + "a", "APPEND", "old\r\n" + Area1() + "\r\n" + kCtrlZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    bbs_.WriteFile("LIST.TXT", "old\r\n");
    InstallScreen(c.keys);
    EXPECT_EQ(Export("SEND 1 TO LIST.TXT"), 0);
    EXPECT_EQ(screen_->Row(23), "<A>ppend-to, <R>ewrite the file, or ESC ? " + c.answer);
    EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), c.contents);
  }
}

TEST_F(ExportTest, AppendingToAnEarlierExportKeepsOneCtrlZAtTheEnd) {
  // Readers stop at a Ctrl-Z: what is appended must come before it.
  EXPECT_EQ(Export("SEND 3 TO LIST.TXT"), 0);
  // Supplies the answer to the question, which comes up because the first export has created the
  // file. The Ctrl-Z which that export wrote must be gone from the middle of the result.
  InstallScreen("A");
  EXPECT_EQ(Export("SEND 1 TO LIST.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), Area3() + "\r\n" + Area1() + "\r\n" + kCtrlZ);
}

TEST_F(ExportTest, EscapeAtTheQuestionExportsNothing) {
  bbs_.WriteFile("LIST.TXT", "old\r\n");
  // The q is passed over and ESC ends the question. Giving up counts as success, hence the 0, and
  // the empty row 24 shows that no area was started.
  InstallScreen("q\x1b");
  EXPECT_EQ(Export("SEND 1 TO LIST.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), "old\r\n");
  EXPECT_EQ(screen_->Row(24), "");
}

TEST_F(ExportTest, BatchOverwritesWithoutQuestion) {
  settings.BatchSend = true;
  bbs_.WriteFile("LIST.TXT", "old\r\n");
  EXPECT_EQ(Export("SEND 3 TO LIST.TXT "), 0);
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), Area3() + "\r\n" + kCtrlZ);
  EXPECT_EQ(screen_->KeyWaits(), 0);
}

TEST_F(ExportTest, DestinationThatCannotBeCreated) {
  // The result depends on the mode: 7 from the menu and 4 in batch, with a message of its own for
  // each.
  EXPECT_EQ(Export("SEND 1 TO C:\\NOPE\\LIST.TXT"), 7);
  EXPECT_EQ(screen_->Row(23), "SEND Aborted: Unable to open C:\\NOPE\\LIST.TXT");
  settings.BatchSend = true;
  InstallScreen();
  EXPECT_EQ(Export("SEND 1 TO C:\\NOPE\\LIST.TXT"), 4);
  EXPECT_EQ(screen_->Row(23), "Batch Send Aborted: Unable to open C:\\NOPE\\LIST.TXT");
  EXPECT_FALSE(bbs_.Exists("NOPE"));
  // A destination from the command line shows its control bytes as ".".
  InstallScreen();
  // The bell and the ESC each become a dot, while the printable "[6n" stays. Sent as it is, ESC
  // [6n would be a command to an ANSI terminal and not text.
  EXPECT_EQ(Export("SEND 1 TO C:\\NO\x07\x1b[6nPE\\LIST.TXT"), 4);
  EXPECT_EQ(screen_->Row(23), "Batch Send Aborted: Unable to open C:\\NO..[6nPE\\LIST.TXT");
}

// A stopped export takes back what it made: the per-area files of the areas
// before (a new one removed, a rewritten one as it was), nothing left under
// a hidden name.
TEST_F(ExportTest, PerAreaFileThatCannotBeCreatedStopsTheExport) {
  // Areas 1 and 2 have a SUB directory and area 3 has none, so the export fails at its third file.
  // By then it has made a new file in area 1 and rewritten an old one in area 2, which covers both
  // ways of taking back.
  bbs_.MakeDir("AREA1/SUB");
  bbs_.MakeDir("AREA2/SUB");
  bbs_.WriteFile("AREA2/SUB/X.TXT", "an old export");
  AddArea(2, "AREA2", "Second area");
  EXPECT_EQ(Export("SEND 1 2 3 TO *\\SUB\\X.TXT"), 5);
  EXPECT_FALSE(bbs_.Exists("AREA1/SUB/X.TXT"));
  EXPECT_EQ(bbs_.ReadFile("AREA2/SUB/X.TXT"), "an old export");
  EXPECT_EQ(NamesIn("AREA1/SUB"), std::set<std::string>{});
  EXPECT_EQ(NamesIn("AREA2/SUB"), std::set<std::string>{"X.TXT"});
  EXPECT_NE(screen_->Written().find("\r\nSend Aborted: unable to open C:\\AREA3 \\SUB\\X.TXT\r\n"), std::string::npos);
}

// An area that cannot be loaded stops the export the same way: a new file
// goes, an appended one is cut back to what it was.
TEST_F(ExportTest, AreaThatCannotBeLoadedStopsTheExport) {
  // Area 1 has exactly two files beside its catalogue and still loads. Area 3 gets a third one
  // below and exceeds the limit, so the failure comes after area 1 has been written.
  settings.MaxDirEntries = 2;
  bbs_.WriteFile("AREA3/MORE.ZIP", "m");
  bbs_.WriteFile("AREA3/EXTRA.ZIP", "e");
  EXPECT_EQ(Export("SEND 1 3 5 TO LIST.TXT"), 6);
  EXPECT_FALSE(bbs_.Exists("LIST.TXT"));
  EXPECT_EQ(NamesIn("").count("LIST.TXT"), 0u);
  EXPECT_NE(screen_->Written().find(" Exceeded Max Directory Entries - "), std::string::npos);
  EXPECT_NE(screen_->Written().find("\r\nError 1 Filling Area 3\r\n"), std::string::npos);

  // The old text ends in Ctrl-Z, which an append has to overwrite. Cutting the file back to its
  // old length is therefore not enough: that byte has to return as well.
  bbs_.WriteFile("LIST.TXT", "old\r\n\x1a");
  InstallScreen("A");
  EXPECT_EQ(Export("SEND 1 3 TO LIST.TXT"), 6);
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), "old\r\n\x1a");
}

TEST_F(ExportTest, DestinationLosesTrailingBlanksAndTakesSlashes) {
  bbs_.MakeDir("SUB");
  EXPECT_EQ(Export("SEND 1 TO SUB/LIST.TXT  "), 0);
  EXPECT_EQ(NamesIn("SUB"), (std::set<std::string>{"LIST.TXT"}));
  EXPECT_EQ(bbs_.ReadFile("SUB/LIST.TXT"), Area1() + "\r\n" + kCtrlZ);
}

TEST_F(ExportTest, WithoutSysopRightsOnlyAreaDirectoriesTakeTheExport) {
  settings.Sysop = false;
  // As the start-up check holds them: the catalogues are read from there.
  for (int n : {1, 3, 5, 7}) ASSERT_TRUE(dos::HoldDirectory(areas_.Area(n)->Folder()));
  // The directory exists, so a refusal below is due to the missing rights and not to a missing
  // path.
  bbs_.MakeDir("ELSEWHERE");
  struct Case {
    std::string statement;
    int result;
  };
  // The folder may be that of another area than the one exported, in either case and with either
  // slash. What counts is where the path leads: some of the refused ones begin with the folder of
  // an area but leave it through "..". A refusal gives 7 for a shared destination and 5 for a
  // per-area one.
  const std::vector<Case> cases = {
      {"SEND 1 TO C:\\AREA1\\LIST.TXT", 0},
      {"SEND 1 TO c:/area3/list.txt", 0},
      {"SEND 1 TO C:\\ELSEWHERE\\LIST.TXT", 7},
      {"SEND 1 TO C:\\AREA1\\..\\LIST.TXT", 7},
      {"SEND 1 TO LIST.TXT", 7},
      {"SEND 1 TO C:\\AREA1\\SUB\\..\\..\\ELSEWHERE\\X.TXT", 7},
      {"SEND 1 TO *\\OWN.TXT", 0},
      {"SEND 1 TO *\\..\\ESCAPED.TXT", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    InstallScreen();
    EXPECT_EQ(Export(c.statement), c.result);
  }
  EXPECT_EQ(NamesIn("ELSEWHERE"), std::set<std::string>{});
  EXPECT_FALSE(bbs_.Exists("LIST.TXT"));
  EXPECT_FALSE(bbs_.Exists("ESCAPED.TXT"));
  EXPECT_TRUE(bbs_.Exists("AREA1/LIST.TXT"));
  EXPECT_TRUE(bbs_.Exists("AREA1/OWN.TXT"));
  EXPECT_EQ(bbs_.ReadFile("AREA3/LIST.TXT"), Area1() + "\r\n" + kCtrlZ);
}

TEST_F(ExportTest, ARootAreaOpensTheRootNotTheCurrentDirectory) {
  // An area at a drive's root has the folder "C:"; it stands for the root
  // whatever the drive's current directory is.
  settings.Sysop = false;
  auto root = std::make_unique<AreaRecord>();
  root->DirName = "C:";
  root->AreaDescription = "The root";
  areas_.Slots[0] = std::move(root);
  bbs_.MakeDir("ELSEWHERE");
  // Makes the two readings of "C:" differ. Taken as the current directory it would mean ELSEWHERE,
  // and the results of the two exports below would be swapped.
  ASSERT_TRUE(dos::ChangeDir("C:\\ELSEWHERE"));
  EXPECT_EQ(Export("SEND 1 TO C:\\ROOT.TXT"), 0);
  EXPECT_EQ(Export("SEND 1 TO C:\\ELSEWHERE\\LIST.TXT"), 7);
  EXPECT_TRUE(bbs_.Exists("ROOT.TXT"));
  EXPECT_FALSE(bbs_.Exists("ELSEWHERE/LIST.TXT"));
}

TEST_F(ExportTest, ABatchExportIsNotLimited) {
  settings.Sysop = false;
  settings.BatchSend = true;
  bbs_.MakeDir("ELSEWHERE");
  // The same kind of destination gives 7 from the menu without sysop rights; batch mode lifts that
  // limit.
  EXPECT_EQ(Export("SEND 1 TO C:\\ELSEWHERE\\LIST.TXT"), 0);
  EXPECT_TRUE(bbs_.Exists("ELSEWHERE/LIST.TXT"));
}

TEST(ExportLine, KindsWithoutALineOfTheirOwn) {
  FileEntry entry;
  entry.Name = "X.ZIP";
  std::string line;
  entry.Kind = EntryKind::Orphan;
  // False means that the entry gets no line at all. The other kinds without a layout do return a
  // line, which ends in a number that differs by kind: 5 for Transferred and 0 for None.
  EXPECT_FALSE(ExportLineOf(entry, false, line));
  entry.Kind = EntryKind::Transferred;
  ASSERT_TRUE(ExportLineOf(entry, false, line));
  EXPECT_EQ(line, "Invalid Data    5");
  entry.Kind = EntryKind::None;
  ASSERT_TRUE(ExportLineOf(entry, true, line));
  EXPECT_EQ(line, "Invalid Data    0");
}

TEST(ExportLine, SizesWiderThanTheColumnAreWrittenInFull) {
  FileEntry entry;
  entry.Kind = EntryKind::Present;
  entry.Name = "BIG.ISO";
  // More than 32 bits can hold (4294967295), so the size has to stay 64 bits wide all the way to
  // the text.
  entry.Size = 4500000000;
  entry.Description = "DVD";
  std::string line;
  ASSERT_TRUE(ExportLineOf(entry, false, line));
  EXPECT_EQ(line, "BIG.ISO      4500000000 DVD");
  // Seven digits fill the column exactly; the eighth moves the description one place to the right
  // instead of being cut. The first pair is typed in full because the braced ones after it take
  // their type from it.
  for (const auto& [size, text] : {std::pair<int64_t, const char*>{0, "      0"}, {9, "      9"},
                                   {1234567, "1234567"}, {12345678, "12345678"}}) {
    entry.Size = size;
    ASSERT_TRUE(ExportLineOf(entry, false, line));
    EXPECT_EQ(line, std::string("BIG.ISO      ") + text + " DVD") << size;
  }
}

using ExportDeathTest = ExportTest;

// A write error stops the program with 101, after taking back what the
// export wrote: a new file is removed, an appended one cut back to what it
// was, a rewritten one left as it was.
TEST_F(ExportDeathTest, AWriteErrorStopsTheProgramAndTakesBackWhatItWrote) {
  // The fast style forks at the statement itself. The child starts with the screen, settings and
  // files prepared here, and what it does to the files can be checked by the parent afterwards.
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string old = "old export\r\n\x1a";
  struct Case {
    const char* what;
    bool batch;
    const char* keys;
    const char* destination;
  } cases[] = {
      {"a new file", true, "", "FULL.TXT"},
      {"a rewrite in batch", true, "", "OLD.TXT"},
      {"an append", false, "A", "OLD.TXT"},
      {"a rewrite from the menu", false, "R", "OLD.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, so that a case that damaged the file does not make the next one
    // fail as well.
    bbs_.WriteFile("OLD.TXT", old);
    settings.BatchSend = c.batch;
    InstallScreen(c.keys);
    // EXPECT_EXIT compares its pattern with what the child writes to stderr, so the message has to
    // go there too.
    screen_->EchoToStderr();
    // The fault is set inside the block and so exists in the child alone; the parent needs no
    // ClearFault. If the export returned, _Exit(0) would end the child with a code other than 101
    // and the test would fail.
    EXPECT_EXIT(
        {
          dos::InjectFault({dos::FaultOp::Write, 1, ENOSPC});
          Export(std::string("SEND 1 3 TO ") + c.destination);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(101),
        std::string("Write error - ") + c.destination + " disk write error - program stopped");
    EXPECT_FALSE(bbs_.Exists("FULL.TXT"));
    EXPECT_EQ(bbs_.ReadFile("OLD.TXT"), old);
    // The full set of names also catches a temporary file left under a hidden name.
    EXPECT_EQ(NamesIn(""), (std::set<std::string>{"AREA1", "AREA3", "AREA5", "AREA7", "OLD.TXT"}));
  }
}

// A read error in the load of an area stops the program with 100; what the
// export wrote before it is taken back the same way.
TEST_F(ExportDeathTest, AReadErrorStopsTheProgramAndTakesBackWhatItWrote) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "needs /proc/self/mem to fail a read";
  // Forked as it stands: the child works on this very tree.
  GTEST_FLAG_SET(death_test_style, "fast");
  // Reading the process's own memory from offset 0 fails after the open.
  std::filesystem::remove(bbs_.Host("AREA3/FILES.BBS"));
  // The catalogue has to be removed first, since a symlink cannot be made over an existing name.
  // Area 1 keeps its own catalogue and is exported before area 3 fails.
  std::filesystem::create_symlink("/proc/self/mem", bbs_.Host("AREA3/FILES.BBS"));
  const std::string old = "old export\r\n\x1a";
  struct Case {
    const char* what;
    const char* keys;
    const char* destination;
  } cases[] = {
      {"a new file", "", "NEW.TXT"},
      {"an append", "A", "OLD.TXT"},
      {"a rewrite", "R", "OLD.TXT"},
      {"per-area files", "", "*AREA.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bbs_.WriteFile("OLD.TXT", old);
    InstallScreen(c.keys);
    screen_->EchoToStderr();
    EXPECT_EXIT(
        {
          Export(std::string("SEND 1 3 TO ") + c.destination);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(100), "disk read error - program stopped");
    EXPECT_EQ(bbs_.ReadFile("OLD.TXT"), old);
    // The root is where a shared destination goes and AREA1 is the area finished before the error,
    // so remains of either form of export would show.
    EXPECT_EQ(NamesIn(""), (std::set<std::string>{"AREA1", "AREA3", "AREA5", "AREA7", "OLD.TXT"}));
    EXPECT_EQ(NamesIn("AREA1"), (std::set<std::string>{"FILES.BBS", "FOO.ZIP", "ORPH.ZIP"}));
  }
}

// No export writes over an area's catalogue, its backup or a writer's
// temporary file, whatever path leads there, with or without sysop rights,
// from the menu or in batch: such a destination fails as one that cannot be
// opened, and the catalogue is untouched.
TEST_F(ExportTest, NoExportWritesOverACatalogue) {
  bbs_.WriteFile("AREA1/FILES.BAK", "backup\r\n");
  bbs_.WriteFile("AREA1/DIR.BBS", "Area one\r\n");
  bbs_.WriteFile("AREA1/$FILE$.$$$", "left by a crash");
  bbs_.MakeDir("LINKS");
  // A link target is relative to the directory that holds the link. One link stands for the
  // catalogue itself and the other for its directory, so neither path gives away where it leads by
  // its text.
  ASSERT_EQ(symlink("../AREA1/FILES.BBS", bbs_.Host("AREA1/LNK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../AREA1", bbs_.Host("LINKS/AREA").c_str()), 0);
  const std::set<std::string> before = NamesIn("AREA1");
  const std::string catalogue = bbs_.ReadFile("AREA1/FILES.BBS");
  // The per-area statements give 5 in both modes. AREA1 has no DIR.BAK, yet that destination is
  // refused too: the name decides, whether or not the file exists.
  struct Case {
    const char* statement;
    int menuResult, batchResult;
  } cases[] = {
      {"SEND 1 TO C:\\AREA1\\FILES.BBS", 7, 4},
      {"SEND 1 TO c:/area1/files.bak", 7, 4},
      {"SEND 1 TO C:\\AREA1\\DIR.BBS", 7, 4},
      {"SEND 1 TO C:\\AREA1\\$FILE$.$$$", 7, 4},
      {"SEND 1 TO C:\\AREA3\\..\\AREA1\\FILES.BBS", 7, 4},
      {"SEND 1 TO C:\\LINKS\\AREA\\FILES.BBS", 7, 4},
      {"SEND 1 TO C:\\AREA1\\LNK.TXT", 7, 4},
      {"SEND 1 3 TO *\\FILES.BBS", 5, 5},
      {"SEND 1 3 TO *\\dir.bak", 5, 5},
  };
  for (bool sysop : {true, false}) {
    for (bool batch : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + (sysop ? " sysop" : "") + (batch ? " batch" : ""));
        settings.Sysop = sysop;
        settings.BatchSend = batch;
        // If the question did come up, these keys would answer it with "rewrite", and the damage
        // would show in the checks below.
        InstallScreen("RR");
        EXPECT_EQ(Export(c.statement), batch ? c.batchResult : c.menuResult);
        EXPECT_EQ(bbs_.ReadFile("AREA1/FILES.BBS"), catalogue);
        EXPECT_EQ(NamesIn("AREA1"), before);
      }
    }
  }
  EXPECT_EQ(bbs_.ReadFile("AREA3/FILES.BBS"), "BAR.ZIP Three\r\n");
}

// Without sysop rights nothing is written through a link, and the
// destination's directory is judged after links are resolved; a FIFO or a
// dangling link is no file to write to (and nothing blocks).
TEST_F(ExportTest, WithoutSysopRightsNothingIsWrittenThroughALink) {
  settings.Sysop = false;
  bbs_.WriteFile("OUTSIDE/TARGET.TXT", "outside");
  // Four ways out of the area or into something that is no plain file: a link to an existing file,
  // one to a file that opening might create, a link to a directory, and a FIFO, where a plain open
  // for writing waits for a reader.
  ASSERT_EQ(symlink("../OUTSIDE/TARGET.TXT", bbs_.Host("AREA1/LNK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../OUTSIDE/DANGLE.TXT", bbs_.Host("AREA1/DLNK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../OUTSIDE", bbs_.Host("AREA1/OUT").c_str()), 0);
  ASSERT_EQ(mkfifo(bbs_.Host("AREA1/FIFO.TXT").c_str(), 0644), 0);
  for (const char* destination :
       {"C:\\AREA1\\LNK.TXT", "C:\\AREA1\\DLNK.TXT", "C:\\AREA1\\OUT\\NEW.TXT", "C:\\AREA1\\FIFO.TXT"}) {
    SCOPED_TRACE(destination);
    InstallScreen("RA");
    EXPECT_EQ(Export(std::string("SEND 1 TO ") + destination), 7);
  }
  EXPECT_EQ(bbs_.ReadFile("OUTSIDE/TARGET.TXT"), "outside");
  // Neither DANGLE.TXT nor NEW.TXT may have been created through the links.
  EXPECT_EQ(NamesIn("OUTSIDE"), (std::set<std::string>{"TARGET.TXT"}));
  // With sysop rights a rewrite replaces the link itself, not its target.
  settings.Sysop = true;
  InstallScreen("R");
  EXPECT_EQ(Export("SEND 1 TO C:\\AREA1\\LNK.TXT"), 0);
  EXPECT_EQ(bbs_.ReadFile("OUTSIDE/TARGET.TXT"), "outside");
  EXPECT_EQ(bbs_.ReadFile("AREA1/LNK.TXT"), Area1() + "\r\n" + kCtrlZ);
  settings.BatchSend = true;
  // Sysop rights and batch mode together still do not make a FIFO a valid destination; the code is
  // the one for batch.
  EXPECT_EQ(Export("SEND 1 TO C:\\AREA1\\FIFO.TXT"), 4);
}

}  // namespace
}  // namespace kvl
