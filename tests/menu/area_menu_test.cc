// The area menu as the caller sees it: rows, colours, and every way out of the
// prompt (an area, E, S, Q, empty slots with and without sysop rights).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace kvl::test {
namespace {

class AreaMenuTest : public MenuTest {
 protected:
  // Seven areas in slots 1 to 7 (slot 0 empty), one with a 12-character name.
  void AddSevenAreas() {
    AddArea(1, "C:\\", "FILES", "All the files");
    AddArea(2, "C:\\", "UPLOADS");
    AddArea(3, "C:\\FILES\\", "GAMES", "Games for DOS");
    AddArea(4, "C:\\FILES\\", "UTILS");
    AddArea(5, "C:\\FILES\\", "DOCS");
    AddArea(6, "C:\\", "ARCHIVE12345");
    AddArea(7, "C:\\", "NEWS");
    areas_.LastArea = 12;
    areas_.Slots.resize(13);
  }
};

const char kPromptRow[] = "enter: <Area #> to edit, <E>xpanded info, <S>end to a file or <Q>uit";

// "heap=" and a figure at the end of row 24: digits, perhaps with K, M or G
// behind them; the digits.
long long HeapFigure(const std::string& row) {
  const std::size_t at = row.rfind("heap=");
  if (at == std::string::npos || at + 5 >= row.size()) return -1;
  std::string digits = row.substr(at + 5);
  if (digits.back() == 'K' || digits.back() == 'M' || digits.back() == 'G') digits.pop_back();
  if (digits.empty() || digits.size() > 18) return -1;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::stoll(digits);
}

TEST_F(AreaMenuTest, DrawsTitleAreasPromptAndOptions) {
  AddSevenAreas();
  const MenuResult result = RunMenu("Q");
  EXPECT_TRUE(result.quit);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.statement, "");

  ExpectRows(screen_, 1, {
      "               KARVEL Utility  Version 5.10",
      "",
      "   1= FILES       2= UPLOADS     3= GAMES       4= UTILS       5= DOCS",
      "   6= ARCHIVE12345  7= NEWS",
      "",
  });
  EXPECT_EQ(screen_.RowTrimmed(22), kPromptRow);
  EXPECT_EQ(screen_.RowTrimmed(23), "Options:");
  const std::string options = screen_.RowTrimmed(24);
  EXPECT_EQ(options.rfind("Remote  Sysop  Esc=~  useEOF  heap=", 0), 0u) << options;
  EXPECT_GT(HeapFigure(options), 0) << options;
  EXPECT_EQ(screen_.CursorRow(), 22);
  EXPECT_EQ(screen_.CursorCol(), 70);
}

TEST_F(AreaMenuTest, ColoursOfTitleNumbersNamesAndTemporaryAreas) {
  AddArea(1, "C:\\", "FILES");
  AddArea(2, "C:\\", "SCRATCH", "Dynamically Added Area", /*temp=*/true);
  RunMenu("Q");

  const Cell title = screen_.At(1, 1);
  EXPECT_EQ(title.bg, AnsiOfPc(3));  // Border: black on cyan
  EXPECT_EQ(title.fg, AnsiOfPc(0));
  const Cell number = screen_.At(4, 3);  // the 1 of " 1= "
  EXPECT_EQ(number.ch, '1');
  EXPECT_EQ(number.fg, AnsiOfPc(2));  // Normal
  const Cell name = screen_.At(7, 3);
  EXPECT_EQ(name.ch, 'F');
  EXPECT_EQ(name.fg, AnsiOfPc(3));  // Special
  EXPECT_FALSE(name.bold);
  const Cell temp = screen_.At(22, 3);  // the S of SCRATCH, 15 columns on
  EXPECT_EQ(temp.ch, 'S');
  EXPECT_EQ(temp.fg, AnsiOfPc(10 - 8));  // MarkedLineNumber: bright green
  EXPECT_EQ(temp.bold, BoldOfPc(10));
  const Cell options = screen_.At(1, 24);
  EXPECT_EQ(options.fg, AnsiOfPc(3));  // the options line is Special
}

TEST_F(AreaMenuTest, OptionsLineNamesEverySwitchedSetting) {
  settings.AdoptAll = true;
  settings.Local = true;
  settings.NoBak = true;
  settings.ShowDate = true;
  settings.Sysop = false;
  settings.UseColor = false;
  for (ColorPair& pair : settings.Colors) pair = ColorPair{255, 255};
  settings.EscChar = '^';
  settings.WriteEof = false;
  settings.LongDesc = true;
  AddArea(1, "C:\\", "FILES");
  const std::string output = RunWithKeys("Q", [&] {
    ShowOptionsLine();
  });
  screen_.Feed(output);
  EXPECT_EQ(screen_.RowTrimmed(23), "Options:");
  // With every word shown the words are one blank apart, so that the row
  // ends by column 80 and nothing runs on into row 25.
  const std::string options = screen_.RowTrimmed(24);
  EXPECT_EQ(options.rfind("AutoAdopt Local NoBak ShowDate AreaMgr NoColor Esc=^ noEOF Long Desc heap=", 0), 0u)
      << options;
  EXPECT_GT(HeapFigure(options), 0) << options;
  EXPECT_EQ(screen_.RowTrimmed(25), "");
  // Colours off: not a single colour sequence reaches the caller.
  EXPECT_EQ(output.find("\x1b[0m"), std::string::npos);
}

TEST_F(AreaMenuTest, TheHeapFigureIsInBytesUnlessRow24WouldPassColumn80) {
  // The defaults: the figure in bytes, in decimal, however large.
  struct Case {
    int64_t bytes;
    const char* row;
  };
  const Case defaults[] = {
      {0, "Remote  Sysop  Esc=~  useEOF  heap=0"},
      {123456, "Remote  Sysop  Esc=~  useEOF  heap=123456"},
      {24635588608, "Remote  Sysop  Esc=~  useEOF  heap=24635588608"},
      {int64_t{1} << 50, "Remote  Sysop  Esc=~  useEOF  heap=1125899906842624"},
  };
  for (const Case& c : defaults) EXPECT_EQ(OptionWordsLine(c.bytes), c.row) << c.bytes;
  settings.LongNames = true;
  EXPECT_EQ(OptionWordsLine(0), "Remote  Sysop  Esc=~  useEOF  LongNames  heap=0");
  settings.LongNames = false;

  // Every word on: the words go one blank apart first, and only a figure that
  // still does not fit goes to K, M or G (1024 each, rounded down).
  settings.AdoptAll = settings.NoBak = settings.ShowDate = settings.LongDesc = true;
  settings.Sysop = settings.UseColor = false;
  const std::string words = "AutoAdopt Remote NoBak ShowDate AreaMgr NoColor Esc=~ useEOF Long Desc heap=";
  const Case everyWord[] = {
      {9999, "9999"}, {999999, "976K"}, {1023999999, "976M"}, {24635588608, "22G"},
  };
  for (const Case& c : everyWord) EXPECT_EQ(OptionWordsLine(c.bytes), words + c.row) << c.bytes;
  for (int64_t bytes : {int64_t{10000}, int64_t{1} << 40, int64_t{1} << 50}) {
    const std::string row = OptionWordsLine(bytes);
    EXPECT_LE(row.size(), 80u) << row;
    EXPECT_GT(HeapFigure(row), 0) << row;
  }
}

TEST_F(AreaMenuTest, ANumberOfAnAreaIsReturnedForEditing) {
  AddSevenAreas();
  const MenuResult result = RunMenu("3\r");
  EXPECT_FALSE(result.quit);
  EXPECT_EQ(result.area, 3);
  EXPECT_EQ(result.statement, "");
  EXPECT_EQ(result.error, 0);
}

TEST_F(AreaMenuTest, LowerCaseQQuits) {
  AddSevenAreas();
  EXPECT_TRUE(RunMenu("q").quit);
}

TEST_F(AreaMenuTest, ExpandedInfoShowsFolderAndDescription) {
  AddSevenAreas();
  const MenuResult result = RunMenu("E3\rQ");
  EXPECT_TRUE(result.quit);
  ExpectRows(screen_, 22, {kPromptRow, "C:\\FILES\\GAMES", "Games for DOS"});
}

TEST_F(AreaMenuTest, ExpandedInfoWithoutDescription) {
  AddSevenAreas();
  RunMenu("e4\rQ");
  ExpectRows(screen_, 23, {"C:\\FILES\\UTILS", "no description available"});
}

TEST_F(AreaMenuTest, ExpandedInfoLeftWithQOrAnEmptySlotShowsNothing) {
  AddSevenAreas();
  // Q at the question, then slot 9 (empty): the options stay; 5 is then edited.
  const MenuResult result = RunMenu("EQE9\r5\r");
  EXPECT_FALSE(result.quit);
  EXPECT_EQ(result.area, 5);
  EXPECT_EQ(screen_.RowTrimmed(23), "Options:");
  EXPECT_EQ(screen_.RowTrimmed(22), std::string(kPromptRow) + " 5");  // the answer's echo
}

TEST_F(AreaMenuTest, SendBuildsTheStatement) {
  AddSevenAreas();
  const MenuResult result = RunMenu("S3 5 1\rC:\\LIST.TXT\r");
  EXPECT_FALSE(result.quit);
  EXPECT_EQ(result.area, -1);
  EXPECT_EQ(result.statement, "SEND 3 5 1 TO C:\\LIST.TXT");
  ExpectRows(screen_, 22, {"Enter [path] file name: C:\\LIST.TXT", "3 5 1", ""});
}

TEST_F(AreaMenuTest, SendFileNameMayUseSlashes) {
  AddSevenAreas();
  EXPECT_EQ(RunMenu("s1,2\rLISTS/ALL.TXT\r").statement, "SEND 1,2 TO LISTS\\ALL.TXT");
}

TEST_F(AreaMenuTest, SendAsksForTheNumbersBelowItsQuestion) {
  AddSevenAreas();
  const std::string output = RunWithKeys("S12\x1bQ", [&] {
    MenuResult r;
    AreaMenu(areas_, r.area, r.statement, r.quit, r.error);
  });
  // The question on row 22 ends with a line end: the numbers are typed on row 23.
  EXPECT_NE(output.find("Enter, in the desired order, the Area Numbers to send "
                        "to a file:\r\n12"),
            std::string::npos);
}

struct AbandonedSend {
  const char* name;
  const char* keys;
  const char* row23;
  const char* row24;
};

class AbandonedSendTest : public AreaMenuTest,
                          public ::testing::WithParamInterface<AbandonedSend> {};

TEST_P(AbandonedSendTest, ReturnsToThePromptWithoutAStatement) {
  AddSevenAreas();
  const MenuResult result = RunMenu(GetParam().keys);
  EXPECT_TRUE(result.quit);
  EXPECT_EQ(result.area, -1);
  EXPECT_EQ(result.statement, "");
  ExpectRows(screen_, 22, {kPromptRow, GetParam().row23, GetParam().row24});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AbandonedSendTest,
    ::testing::Values(AbandonedSend{"EscAtNumbers", "S12\x1bQ", "", ""},
                      AbandonedSend{"EmptyNumbers", "S\rQ", "", ""},
                      AbandonedSend{"EmptyName", "S1 2\r\rQ", "", ""},
                      AbandonedSend{"EscAtName", "S1 2\rLI\x1bQ", "", ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(AreaMenuTest, EmptySlotIsRefusedWithoutSysopRights) {
  settings.Sysop = false;
  AddSevenAreas();
  std::string output;
  MenuResult result;
  output = RunWithKeys("9\r0\r3\r", [&] {
    AreaMenu(areas_, result.area, result.statement, result.quit, result.error);
  });
  screen_.Feed(output);
  EXPECT_EQ(result.area, 3);
  EXPECT_FALSE(result.quit);
  EXPECT_EQ(output.find("Path for TEMP Area"), std::string::npos);
  EXPECT_FALSE(areas_.HasArea(9));
  EXPECT_FALSE(areas_.HasArea(0));
  EXPECT_NE(screen_.RowTrimmed(24).find("AreaMgr  "), std::string::npos);
}

TEST_F(AreaMenuTest, NumbersAboveTheLastSlotAreNotAccepted) {
  AddSevenAreas();  // LastArea 12
  const MenuResult result = RunMenu("13\r2\r");
  EXPECT_EQ(result.area, 2);
}

TEST_F(AreaMenuTest, EmptySlotWithSysopRightsCreatesATempAreaThatIsEditedAtOnce) {
  AddSevenAreas();
  const MenuResult result = RunMenu("9\rSCRATCH\ry");
  EXPECT_FALSE(result.quit);
  EXPECT_EQ(result.area, 9);
  ASSERT_TRUE(areas_.HasArea(9));
  const AreaRecord& area = *areas_.Slots[9];
  EXPECT_TRUE(area.IsTemp);
  EXPECT_FALSE(area.BackupMade);
  EXPECT_EQ(area.Folder(), "C:\\SCRATCH");
  EXPECT_EQ(area.AreaDescription, "Dynamically Added Area");
  EXPECT_TRUE(bbs_.Exists("SCRATCH"));

  // The next menu lists it in the MarkedLineNumber colour.
  VtScreen next;
  next.Feed(RunWithKeys("Q", [&] {
    MenuResult r;
    AreaMenu(areas_, r.area, r.statement, r.quit, r.error);
  }));
  EXPECT_EQ(next.RowTrimmed(4), "   6= ARCHIVE12345  7= NEWS        9= SCRATCH");
  EXPECT_EQ(next.At(39, 4).ch, 'S');
  EXPECT_EQ(next.At(39, 4).bold, BoldOfPc(10));
}

TEST_F(AreaMenuTest, EmptySlotWithSysopRightsRefusedTempAreaAsksAgain) {
  AddSevenAreas();
  const MenuResult result = RunMenu("9\rSCRATCH\rnQ");
  EXPECT_TRUE(result.quit);
  EXPECT_FALSE(areas_.HasArea(9));
  EXPECT_FALSE(bbs_.Exists("SCRATCH"));
  EXPECT_EQ(screen_.RowTrimmed(22), kPromptRow);
}

TEST_F(AreaMenuTest, MoreAreasThanRowsThreeToTwentyOneHoldAreCountedInTheLastCell) {
  for (int n = 1; n <= 120; ++n) AddArea(n, "C:\\", "A" + std::to_string(n));
  const MenuResult result = RunMenu("120\r");
  EXPECT_EQ(result.area, 120);  // a number not in the list still works
  EXPECT_EQ(screen_.RowTrimmed(3), "   1= A1          2= A2          3= A3          4= A4          5= A5");
  EXPECT_EQ(screen_.RowTrimmed(21),
            "  91= A91        92= A92        93= A93        94= A94         +26 more");
  EXPECT_EQ(screen_.RowTrimmed(22), std::string(kPromptRow) + " 120");
  EXPECT_EQ(screen_.RowTrimmed(23), "Options:");
}

TEST_F(AreaMenuTest, NoAreasAtAllStillOffersQuit) {
  const MenuResult result = RunMenu("5\rQ");
  EXPECT_TRUE(result.quit);
  EXPECT_EQ(screen_.RowTrimmed(3), "");
}

}  // namespace
}  // namespace kvl::test
