// The area list file: one area per line, path first, description last.
#include "fidosys/area_list_reader.h"

#include "fidosys_fixture.h"
#include "support/system_files.h"
#include "term/io_error_text.h"

namespace kvl::test {
namespace {

// Checks how an area list becomes an area table, first one line at a time through
// ParseAreaListLine, then whole files through ReadAreaListFile. The file tests write a list into
// the test's BBS directory, call the fixture's Read, and compare the taken slots, the lines shown
// on screen and the reader's notes. Screen lines and notes_ gather over a test, so a test that
// reads twice has to count from where the earlier read stopped.
TEST(AreaListLineTest, PathAndLastWord) {
  struct Case {
    std::string line;
    std::string path;
    std::string description;
  };
  // The path runs to the first blank, tab or comma and comes back upper-cased with backslashes.
  // The description is what follows the last separator once trailing blanks are dropped, with
  // underscores turned into blanks and at most 70 characters kept: "GAMES,Games,_Puzzles" leaves
  // "_Puzzles", hence " Puzzles". A separator must follow the path, and a line that starts with
  // one yields nothing.
  const std::vector<Case> cases = {
      {"C:\\FILES\\GAMES Games_and_Puzzles", "C:\\FILES\\GAMES", "Games and Puzzles"},
      {"C:\\FILES\\GAMES,Games,_Puzzles", "C:\\FILES\\GAMES", " Puzzles"},
      {"c:\\files\\new New_uploads", "C:\\FILES\\NEW", "New uploads"},
      {"C:\\FILES\\NEW\tNew_uploads", "C:\\FILES\\NEW", "New uploads"},
      {"C:\\FILES\\NEW\t\tignored words\tLast   ", "C:\\FILES\\NEW", "Last"},
      {"C:\\FILES\\CD ", "C:\\FILES\\CD", ""},
      {"C:\\FILES\\CD\t", "C:\\FILES\\CD", ""},
      {"C:\\FILES\\CD,", "C:\\FILES\\CD", ""},
      {"C:\\FILES\\CD", "", ""},  // no blank: the line names no directory
      {"c:/files/host_style Slashes", "C:\\FILES\\HOST_STYLE", "Slashes"},
      {"FILES\\RELATIVE Relative", "FILES\\RELATIVE", "Relative"},
      {"C:\\X " + std::string(80, 'w'), "C:\\X", std::string(70, 'w')},
      {" C:\\FILES\\INDENTED Indented", "", ""},
      {"\tC:\\FILES\\TABBED Tabbed", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const AreaListLine parsed = ParseAreaListLine(c.line);
    EXPECT_EQ(parsed.path, c.path) << c.line;
    EXPECT_EQ(parsed.description, c.description) << c.line;
  }
}

class AreaListReaderTest : public FidosysTest {
 protected:
  // Expects the given error code but still returns the table after a mismatch, so a test can also
  // check what a failed read left in it.
  AreaTable Read(const std::string& name, int expectedError) {
    AreaTable areas;
    // Neither 0 nor 1, the codes the tests expect, so a reader that leaves error unset fails the
    // check.
    int error = -1;
    ReadAreaListFile(areas, settings, name, error, &notes_);
    EXPECT_EQ(error, expectedError);
    return areas;
  }
  ReaderNotes notes_;
};

TEST_F(AreaListReaderTest, LineNumberIsAreaNumber) {
  bbs_.WriteFile("AREAS.LST", CrLfLines({"C:\\FILES\\ONE First_area", "", "C:\\FILES\\THREE Third", "  ",
                                         "C:\\FILES\\FIVE ", "C:\\FILES\\SIX"}));
  const AreaTable areas = Read("AREAS.LST", 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading AREAS.LST"}));
  // Six lines still give 256: after a successful read LastArea is the table's limit, not the last
  // slot taken.
  EXPECT_EQ(areas.LastArea, 256);
  // Lines that name no directory use up their number and leave the slot empty.
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(Slot(areas, 1).AreaDescription, "First area");
  EXPECT_EQ(Slot(areas, 3).ParentPath, "C:\\FILES\\THREE");
  EXPECT_EQ(Slot(areas, 5).ParentPath, "C:\\FILES\\FIVE");
  EXPECT_TRUE(Slot(areas, 5).AreaDescription.empty());
  EXPECT_FALSE(notes_.Warned);
}

TEST_F(AreaListReaderTest, LinuxLineEndsAndCtrlZ) {
  // The literal is split after \x1a because C is a hex digit and would otherwise be read as part
  // of the escape.
  bbs_.WriteFile("areas.lst", "C:\\A One\nC:\\B Two\n\x1a" "C:\\C Never\n");
  const AreaTable areas = Read("AREAS.LST", 0);
  EXPECT_EQ(TakenSlots(areas), (std::vector<int>{1, 2}));
  EXPECT_EQ(Slot(areas, 2).AreaDescription, "Two");
}

TEST_F(AreaListReaderTest, LongPathIsKeptWholeForResolution) {
  const std::string path = "C:\\" + std::string(70, 'L');
  bbs_.WriteFile("AREAS.LST", CrLfLines({path + " Long"}));
  const AreaTable areas = Read("AREAS.LST", 0);
  // The path has 73 characters; the record keeps the first 56, while the notes keep all of it.
  EXPECT_EQ(Slot(areas, 1).ParentPath, path.substr(0, 56));
  ASSERT_GE(notes_.FullPaths.size(), 2u);
  EXPECT_EQ(notes_.FullPaths[1], path);
}

TEST_F(AreaListReaderTest, MissingFileIsError1WithItsLine) {
  const AreaTable areas = Read("C:\\NOWHERE.LST", 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reading C:\\NOWHERE.LST",
                                               "C:\\NOWHERE.LST" + IoErrorMessage(dos::kFileNotFound)}));
  EXPECT_TRUE(LineInColor(1, Error));
  EXPECT_EQ(areas.LastArea, -1);
}

TEST_F(AreaListReaderTest, LinesPast256AreNotReadAndSaidSo) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 300; ++i) lines.push_back("C:\\A" + std::to_string(i) + " Area_" + std::to_string(i));
  bbs_.WriteFile("AREAS.LST", CrLfLines(lines));
  // Running past the limit is a warning, not an error: the first 256 areas stay and the code is 0.
  const AreaTable areas = Read("AREAS.LST", 0);
  EXPECT_EQ(areas.LastArea, 256);
  EXPECT_EQ(TakenSlots(areas).size(), 256u);
  EXPECT_EQ(Slot(areas, 256).AreaDescription, "Area 256");
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Reading AREAS.LST",
                         "AREAS.LST: only 256 areas fit, the lines after line 256 are not read"}));
  EXPECT_TRUE(notes_.Warned);
}

// A file of more bytes than 256 lines of 255 characters can have is no area
// list: refused with its line, found without reading it to its end (a sparse
// file of 64 GiB with no line end), wherever the limit falls.
TEST_F(AreaListReaderTest, AFileTooLargeForAnAreaListIsRefusedUnread) {
  const std::string tooLarge = "AREAS.LST is too large for an area list: more than 256 lines of 255 characters";
  for (int kind = 0; kind < 2; ++kind) {
    if (kind == 0) {
      bbs_.WriteFile("AREAS.LST", "");
      // Extends the empty file with zero bytes that take up no disk space; the LL is needed
      // because 64 << 30 overflows an int.
      ASSERT_EQ(truncate(bbs_.Host("AREAS.LST").c_str(), 64LL << 30), 0);
    } else {
      // Lines of 16 bytes with CR LF: the first block of the reader ends
      // with a line, and the limit is passed at a line's start.
      bbs_.WriteFile("AREAS.LST", CrLfLines(std::vector<std::string>(4200, "C:\\A Area_1234")));
    }
    // The second round adds to the lines of the first, so the count starts here: index before is
    // the "Reading" line, before + 1 the refusal.
    const std::size_t before = Lines().size();
    const AreaTable areas = Read("AREAS.LST", 1);
    ASSERT_EQ(Lines().size(), before + 2) << kind;
    EXPECT_EQ(Lines().back(), tooLarge);
    EXPECT_TRUE(LineInColor(before + 1, Error));
  }
}

TEST_F(AreaListReaderTest, EmptyLinesPast256AreNoCause) {
  // The same path 256 times fills 256 slots, as duplicates are not merged. The four lines after
  // them name no directory, so nothing is lost and no warning is due.
  std::vector<std::string> lines(256, "C:\\A Area");
  lines.insert(lines.end(), 3, "");
  lines.push_back("   indented, so no path");
  bbs_.WriteFile("AREAS.LST", CrLfLines(lines));
  const AreaTable areas = Read("AREAS.LST", 0);
  EXPECT_EQ(TakenSlots(areas).size(), 256u);
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_FALSE(notes_.Warned);
}

}  // namespace
}  // namespace kvl::test
