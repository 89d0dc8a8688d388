// karvel.cfg: the line rules as a table, then the file itself on a real tree.
#include "records/config_file.h"

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "records/settings_text.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"

namespace kvl {
namespace {

using test::SettingsText;

struct LineCase {
  const char* name;
  std::vector<std::string> lines;
  // What the lines should change, applied to the initial settings; nullptr
  // when nothing may change.
  std::function<void(Settings&)> change;
};

Settings Expected(const LineCase& c) {
  Settings expected;
  if (c.change) c.change(expected);
  return expected;
}

std::string Padded(const std::string& head, std::size_t column, const std::string& tail) {
  std::string line = head;
  line.resize(column - 1, ' ');
  return line + tail;
}

const std::vector<LineCase> kLineCases = {
    // Keywords: capitals, at the very start of the line.
    {"SysopFalse", {"SYSOP = F"}, [](Settings& s) { s.Sysop = false; }},
    {"NoBlanksAroundEquals", {"SYSOP=FALSE"}, [](Settings& s) { s.Sysop = false; }},
    {"SmallLettersIgnored", {"sysop = f"}, nullptr},
    {"BlankBeforeKeywordIgnored", {" SYSOP = F"}, nullptr},
    {"AnythingBetweenKeywordAndEquals", {"SYSOP RIGHTS FOR CALLERS = F"}, [](Settings& s) { s.Sysop = false; }},
    {"CommentLines", {"(SYSOP = F", "* NO BAK = T", "/ADOPT ALL = T", "; PC DOS = T", ""}, nullptr},
    {"UnknownKeywordIgnored", {"MAX ENTRIES = 20", "COLOUR = 3"}, nullptr},
    // T or F values: the first character, a capital.
    {"YesIsNotTrue", {"ADOPT ALL = yes"}, nullptr},
    {"TrueWord", {"ADOPT ALL = True"}, [](Settings& s) { s.AdoptAll = true; }},
    {"SmallTIgnored", {"ADOPT ALL = true"}, nullptr},
    {"RemarkAfterValue", {"NO BAK = T   keep no FILES.BAK"}, [](Settings& s) { s.NoBak = true; }},
    {"TabIsNoBlank", {"NO BAK =\tT"}, nullptr},
    {"EmptyValueIgnored", {"NO BAK = ", "SHOW DATE =", "EDIT INS =  "}, nullptr},
    {"EveryTrueFalseKeyword",
     {"ADOPT ALL = T", "PC DOS = T", "NO BAK = T", "SHOW DATE = T", "EDIT INS = T", "SYSOP = F", "USE COLOR = F",
      "EOF CHAR = F"},
     [](Settings& s) {
       s.AdoptAll = s.Local = s.NoBak = s.ShowDate = s.EditInsert = true;
       s.Sysop = s.UseColor = s.WriteEof = false;
     }},
    // Without "=" the whole line is the value text, so its first word is the
    // keyword's own first word.
    {"NoEqualsNumberIgnored", {"MAX DIR ENTRIES 800"}, nullptr},
    {"NoEqualsTrueFalseIgnored", {"SYSOP F"}, nullptr},
    {"EscCharWithoutEquals", {"ESC CHAR"}, [](Settings& s) { s.EscChar = 'E'; }},
    {"EscCharCaret", {"ESC CHAR = ^"}, [](Settings& s) { s.EscChar = '^'; }},
    {"EscCharFirstCharacterOfWord", {"ESC CHAR = #!"}, [](Settings& s) { s.EscChar = '#'; }},
    // Numbers.
    {"DecimalWithRemark", {"MAX DIR ENTRIES = 1000 files"}, [](Settings& s) { s.MaxDirEntries = 1000; }},
    {"Hexadecimal", {"MAX DIR ENTRIES = $3E8"}, [](Settings& s) { s.MaxDirEntries = 1000; }},
    {"HexadecimalSmallLetters", {"MAX FBBS ENTRIES = $3e8"}, [](Settings& s) { s.MaxFbbsEntries = 1000; }},
    {"PlusSign", {"DELAY2 = +25"}, [](Settings& s) { s.Delay2 = 25; }},
    {"TrailingGarbageIgnored", {"MAX DIR ENTRIES = 1000x"}, nullptr},
    {"NotNumbers", {"DELAY1 = $", "DELAY1 = +", "DELAY1 = -$10", "DELAY1 = $G", "DELAY1 = 1.5", "DELAY1 = ten"}, nullptr},
    {"Low16Bits", {"MAX DIR ENTRIES = 65636"}, [](Settings& s) { s.MaxDirEntries = 100; }},
    {"LongNumberLow16Bits", {"MAX FBBS ENTRIES = 4294967396"}, [](Settings& s) { s.MaxFbbsEntries = 100; }},
    // Limits the program cannot work with keep the value before them.
    {"ZeroLimitsKept", {"MAX DIR ENTRIES = 0", "MAX FBBS ENTRIES = 0"}, nullptr},
    {"NegativeLimitsKept",
     {"MAX DIR ENTRIES = -5", "MAX FBBS ENTRIES = 40000", "DELAY1 = -1", "DELAY2 = $FFFF", "NO OF TEMP AREAS = -2"},
     nullptr},
    {"LargestLimits", {"MAX DIR ENTRIES = 32767", "MAX FBBS ENTRIES = $7FFF"},
     [](Settings& s) { s.MaxDirEntries = s.MaxFbbsEntries = 32767; }},
    {"ZeroDelaysAndTempAreasTaken", {"DELAY1 = 0", "DELAY2 = 0", "NO OF TEMP AREAS = 0"},
     [](Settings& s) { s.Delay1 = s.Delay2 = s.TempAreaCount = 0; }},
    {"TempAreasUpTo999", {"NO OF TEMP AREAS = 999"}, [](Settings& s) { s.TempAreaCount = 999; }},
    {"TempAreasOver999Kept", {"NO OF TEMP AREAS = 1000"}, nullptr},
    // Colours: low 8 bits; 255 leaves the colours alone.
    {"NormalYellow", {"NORM FG = 14"}, [](Settings& s) { s.Colors[Normal].fg = 14; }},
    {"BlueErrorBackground", {"ERROR BG = 1"}, [](Settings& s) { s.Colors[Error].bg = 1; }},
    {"NormalUnchanged", {"NORM FG = 255"}, [](Settings& s) { s.Colors[Normal].fg = 255; }},
    {"ColourLow8Bits", {"BORDER BG = 259", "BORDER FG = -1"},
     [](Settings& s) { s.Colors[Border] = ColorPair{255, 3}; }},
    {"EveryColourKeyword",
     {"NORM FG = 1", "SPECIAL FG = 2", "BORDER FG = 3", "LNUM FG = 4", "MRK LNUM FG = 5", "SEL LNUM FG = 6",
      "MRK SEL LNUM FG = 7", "ERROR FG = 8", "NORM BG = 9", "SPECIAL BG = 10", "BORDER BG = 11", "LNUM BG = 12",
      "MRK LNUM BG = 13", "SEL LNUM BG = 14", "MRK SEL LNUM BG = 15", "ERROR BG = $10"},
     [](Settings& s) {
       for (int role = 0; role < 8; ++role) {
         s.Colors[role] = ColorPair{static_cast<uint8_t>(role + 1), static_cast<uint8_t>(role + 9)};
       }
     }},
    // Repeated keywords: the last valid line wins.
    {"LaterValidWins", {"MAX DIR ENTRIES = 800", "MAX DIR ENTRIES = 900"}, [](Settings& s) { s.MaxDirEntries = 900; }},
    {"LaterInvalidKeepsEarlier", {"MAX DIR ENTRIES = 800", "MAX DIR ENTRIES = lots", "MAX DIR ENTRIES = 0"},
     [](Settings& s) { s.MaxDirEntries = 800; }},
    {"LaterTrueWins", {"SYSOP = F", "SYSOP = T"}, nullptr},
    // Only the first 80 characters count.
    {"ValueAtColumn81NotSeen", {Padded("MAX DIR ENTRIES =", 81, "800")}, nullptr},
    {"ValueCutAtColumn80", {Padded("MAX DIR ENTRIES =", 79, "123")}, [](Settings& s) { s.MaxDirEntries = 12; }},
};

class ConfigLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConfigLineTest, ChangesExactlyWhatTheLinesSay) {
  const LineCase& c = GetParam();
  Settings actual;
  for (const std::string& line : c.lines) ApplyConfigLine(line, actual);
  EXPECT_EQ(SettingsText(actual), SettingsText(Expected(c)));
}

INSTANTIATE_TEST_SUITE_P(Lines, ConfigLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& tested) { return tested.param.name; });

TEST(ConfigNumberTest, KeepsTheLow16BitsOfEveryForm) {
  struct Case {
    const char* text;
    bool valid;
    uint16_t bits;
  };
  const Case cases[] = {
      {"0", true, 0},          {"-1", true, 0xFFFF},     {"+65535", true, 0xFFFF}, {"65536", true, 0},
      {"$FFFF", true, 0xFFFF}, {"$10000", true, 0},      {"-32768", true, 0x8000}, {"$00000F", true, 15},
      {"", false, 0},          {"-", false, 0},          {"$", false, 0},          {"+-1", false, 0},
      {"12 ", false, 0},       {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    uint16_t bits = 0;
    EXPECT_EQ(ParseConfigNumber(c.text, bits), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(bits, c.bits) << c.text;
    }
  }
}

// A read that fails in the middle of the file: the lines before it count,
// nothing after it is read, and the error comes back.
TEST(ConfigLinesTest, ReadErrorStopsAtTheFailedLine) {
  const std::vector<std::string> lines = {"NO BAK = T", "DELAY1 = 7", "<fails>", "SYSOP = F"};
  std::size_t next = 0;
  Settings actual;
  int error = ApplyConfigLines(
      [&](std::string& line) {
        if (lines[next] == "<fails>") {
          dos::SetIoResult(dos::kDiskRead);
          return false;
        }
        line = lines[next++];
        return true;
      },
      actual);
  EXPECT_EQ(error, dos::kDiskRead);
  EXPECT_EQ(next, 2u);
  Settings expected;
  expected.NoBak = true;
  expected.Delay1 = 7;
  EXPECT_EQ(SettingsText(actual), SettingsText(expected));
  EXPECT_EQ(dos::TakeIoResult(), 0) << "the error is handed on once, not left behind";
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = Settings{}; }
  void TearDown() override { settings = Settings{}; }
  test::TempBbs bbs;
};

TEST_F(ConfigFileTest, NoFileKeepsEverySetting) {
  EXPECT_EQ(ReadConfigFile(settings), 0);
  EXPECT_EQ(SettingsText(settings), SettingsText(Settings{}));
  EXPECT_EQ(dos::TakeIoResult(), 0);
}

TEST_F(ConfigFileTest, ReadsEveryLineWhateverItsEnd) {
  // CR LF, LF alone and CR alone, a last line without an end, a Ctrl-Z after
  // which nothing counts.
  bbs.WriteFile("karvel.cfg",
                "; KARVEL settings\r\nNO BAK = T\nMAX DIR ENTRIES = 800\rNORM FG = 14\r\n"
                "DELAY2 = 40\x1aSYSOP = F\r\n");
  EXPECT_EQ(ReadConfigFile(settings), 0);
  Settings expected;
  expected.NoBak = true;
  expected.MaxDirEntries = 800;
  expected.Colors[Normal].fg = 14;
  expected.Delay2 = 40;
  EXPECT_EQ(SettingsText(settings), SettingsText(expected));
}

TEST_F(ConfigFileTest, NameInAnyCaseIsFound) {
  bbs.WriteFile("KARVEL.CFG", "ADOPT ALL = T\r\n");
  ReadConfigFile();
  EXPECT_TRUE(settings.AdoptAll);
  EXPECT_EQ(ConfigFileReadError(), 0);
}

TEST_F(ConfigFileTest, LongLineIsCutAndTheNextLineIsTheRealNextLine) {
  // What stands after column 80 ("SYSOP = F") is skipped, not read as a line
  // of its own.
  bbs.WriteFile("karvel.cfg", Padded("DELAY2 = 5", 81, "SYSOP = F") + "\r\nDELAY1 = 9\r\n");
  EXPECT_EQ(ReadConfigFile(settings), 0);
  Settings expected;
  expected.Delay2 = 5;
  expected.Delay1 = 9;
  EXPECT_EQ(SettingsText(settings), SettingsText(expected));
}

TEST(ConfigLineReasonTest, EveryIgnoredLineSaysWhy) {
  struct Case {
    std::string line;
    std::string reason;  // "" for a line that counts, a comment or an empty line
  };
  const std::vector<Case> cases = {
      {"MAX DIR ENTRIES = 800", ""},
      {"; a remark", ""},
      {"", ""},
      {"ESC CHAR", ""},  // takes its own first word: sets E
      {"MAX DIR ENTRYS = 800", "no keyword at the start of the line"},
      {"Show Date = T",
       "no keyword at the start of the line (SHOW DATE must be written in capitals, with nothing before it)"},
      {"  SYSOP = F",
       "no keyword at the start of the line (SYSOP must be written in capitals, with nothing before it)"},
      {"NO BAK =", "no value after the ="},
      {std::string(76, ' ').replace(0, 6, "DELAY1") + "=     5", "no value within the first 80 characters"},
      {"ADOPT ALL = yes", "the value of ADOPT ALL must begin with T or F"},
      {"MAX DIR ENTRIES = 1000x", "the value of MAX DIR ENTRIES is not a number"},
      {"MAX FBBS ENTRIES = 0", "the value of MAX FBBS ENTRIES lies outside 1 to 32767"},
      {"NO OF TEMP AREAS = 1000", "the value of NO OF TEMP AREAS lies outside 0 to 999"},
      {"NORM FG = 300", ""},  // colours keep their low 8 bits
  };
  for (const Case& c : cases) EXPECT_EQ(IgnoredConfigLineReason(c.line), c.reason) << c.line;
}

TEST_F(ConfigFileTest, ReadErrorIsReportedAndLeavesTheSettings) {
  // Reading /proc/self/mem from its start fails (nothing is mapped at 0): a
  // file that opens but cannot be read.
  ASSERT_EQ(symlink("/proc/self/mem", bbs.Host("karvel.cfg").c_str()), 0);
  ReadConfigFile();
  EXPECT_EQ(ConfigFileReadError(), dos::kDiskRead);
  EXPECT_EQ(SettingsText(settings), SettingsText(Settings{}));
  EXPECT_EQ(dos::TakeIoResult(), 0);

  // The next read of a sound file clears the error.
  unlink(bbs.Host("karvel.cfg").c_str());
  bbs.WriteFile("karvel.cfg", "NO BAK = T\r\n");
  ReadConfigFile();
  EXPECT_EQ(ConfigFileReadError(), 0);
  EXPECT_TRUE(settings.NoBak);
}

}  // namespace
}  // namespace kvl
