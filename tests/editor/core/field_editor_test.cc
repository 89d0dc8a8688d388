// The field editor on row 24: every key, insert and overwrite, the bell, the
// escape character, Tab, scrolling over a wide field, and rows 23 and 24 as
// the caller sees them.
#include "editor/core/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

#include "records/settings.h"
#include "editor/core/command_bar.h"
#include "support/screen.h"

namespace kvl::test {
namespace {

const std::string kCtrlA = "\x01", kCtrlD = "\x04", kCtrlF = "\x06", kCtrlG = "\x07",
                  kCtrlR = "\x12", kCtrlS = "\x13", kCtrlV = "\x16", kCtrlW = "\x17", kTab = "\t";
const std::string kCtrlLeft = Ext(115), kCtrlRight = Ext(116);

constexpr std::string_view kOverwriteRow23 =
    " Overwrite Mode  ^V=Ins  ^W/^A/^S=Left  ^D/^F/^R=Right  ^G=DelCur  ^H=DelLeft ";
constexpr std::string_view kInsertRow23 =
    " Insert Mode     ^V=Ins  ^W/^A/^S=Left  ^D/^F/^R=Right  ^G=DelCur  ^H=DelLeft ";

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

struct FieldRun {
  std::string text;    // what EditField handed back
  std::string output;  // every byte written
  bool callerGone = false;
};

class FieldEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = Settings{}; }
  void TearDown() override { settings = Settings{}; }

  static FieldRun Edit(std::string text, int maxLen, std::string_view keys) {
    FieldRun run;
    run.output = RunWithKeys(keys, [&] {
      EditField(text, maxLen);
      run.text = text;
    });
    run.callerGone = CallerWentAway();
    return run;
  }

  // The screen as the editing left it, before the command bar came back on
  // row 23 (the output up to the last cursor move to column 1 of row 23).
  static void FeedUntilEnd(VtScreen& screen, const std::string& output) {
    const std::size_t end = output.rfind("\x1b[23;1H");
    ASSERT_NE(end, std::string::npos);
    screen.Feed(std::string_view(output).substr(0, end));
  }
};

struct KeyCase {
  const char* what;
  std::string text;
  int maxLen;
  bool insert;  // the EDIT INS setting
  std::string keys;
  std::string expected;
  int bells;
};

TEST_F(FieldEditorTest, KeysChangeTheTextAsTheTableSays) {
  const std::vector<KeyCase> cases = {
      // End: after the last character, or on the last one the field holds.
      {"End after a short name", "FILE.ZIP", 12, false, kEnd + "X", "FILE.ZIPX", 0},
      {"Ctrl-R after a short name", "FILE.ZIP", 12, false, kCtrlR + "X", "FILE.ZIPX", 0},
      {"End on the 12th character", "ABCDEFGHIJKL", 12, false, kEnd + "X", "ABCDEFGHIJKX", 1},
      // Insert mode.
      {"insert in the middle", "ABC", 10, true, kRight + "XY", "AXYBC", 0},
      {"insert into a full field", "ABCDEFGHIJKL", 12, true, "XY", "ABCDEFGHIJKL", 2},
      {"insert into a text longer than the field", "ABCDEFGHIJKLMN", 12, true, "X",
       "XABCDEFGHIJK", 0},
      {"insert at the last position keeps the cursor", "A", 3, true, kEnd + "XY" + kBksp, "AY", 0},
      // Overwrite mode.
      {"overwrite", "ABCDEF", 10, false, kRight + "XY", "AXYDEF", 0},
      {"overwrite past the end appends", "AB", 10, false, kEnd + "XY", "ABXY", 0},
      {"overwrite at the last position stays there", "ABC", 3, false, kEnd + "XY", "ABY", 2},
      {"overwrite past a full field stores nothing: the text comes back whole", "ABCDEFGHIJKLMN", 12,
       false, Repeat(kRight, 14) + "X", "ABCDEFGHIJKLMN", 1},
      {"an edited text longer than the field is cut", "ABCDEFGHIJKLMN", 12, false, "X", "XBCDEFGHIJKL",
       0},
      // Ctrl-V and Ins switch the mode for this field only.
      {"Ctrl-V to insert", "ABC", 10, false, kCtrlV + "X", "XABC", 0},
      {"Ins to insert", "ABC", 10, false, kIns + "X", "XABC", 0},
      {"Ctrl-V to overwrite", "ABC", 10, true, kCtrlV + "X", "XBC", 0},
      {"Ctrl-V twice", "ABC", 10, false, kCtrlV + kCtrlV + "X", "XBC", 0},
      // Deleting.
      {"Ctrl-G deletes under the cursor", "ABCDEF", 10, false, kRight + kRight + kCtrlG, "ABDEF", 0},
      {"Del deletes under the cursor", "ABCDEF", 10, false, kDel + kDel, "CDEF", 0},
      {"Del past the end", "ABC", 10, false, kEnd + kDel, "ABC", 0},
      {"Del past maxLen does nothing", "ABCDEFGH", 4, false,
       Repeat(kRight, 4) + kCtrlG + kHome + kDel, "BCDE", 0},
      {"Backspace", "ABCDEF", 10, false, kEnd + kBksp + kBksp, "ABCD", 0},
      {"Backspace on position 1", "ABC", 10, false, kBksp + "X", "XBC", 0},
      // Moving.
      {"Left", "ABC", 10, false, kEnd + kLeft + "X", "ABX", 0},
      {"Ctrl-S", "ABC", 10, false, kEnd + kCtrlS + kCtrlS + "X", "AXC", 0},
      {"Left on position 1", "ABC", 10, false, kLeft + "X", "XBC", 0},
      {"Right stops after the end", "AB", 10, false, Repeat(kRight, 5) + "X", "ABX", 0},
      {"Ctrl-D", "ABC", 10, false, kCtrlD + "X", "AXC", 0},
      {"Home", "ABC", 10, false, kEnd + kHome + "X", "XBC", 0},
      {"Ctrl-W", "ABC", 10, false, kEnd + kCtrlW + "X", "XBC", 0},
      // Word left.
      {"Ctrl-A from the end", "one two  three", 20, false, kEnd + kCtrlA + "X", "one two  Xhree", 0},
      {"Ctrl-A twice", "one two  three", 20, false, kEnd + kCtrlA + kCtrlA + "X", "one Xwo  three", 0},
      {"Ctrl-A to the first word", "one two", 20, false, kEnd + Repeat(kCtrlA, 2) + "X", "Xne two", 0},
      {"Ctrl-Left from inside a word", "one two", 20, false, Repeat(kRight, 5) + kCtrlLeft + "X",
       "one Xwo", 0},
      {"Ctrl-A with only blanks before the cursor", "   abc", 20, false, Repeat(kRight, 3) + kCtrlA + "X",
       "X  abc", 0},
      {"Ctrl-A on position 1", "abc", 20, false, kCtrlA + "X", "Xbc", 0},
      // Word right.
      {"Ctrl-F", "one two three", 20, false, kCtrlF + "X", "one Xwo three", 0},
      {"Ctrl-Right over blanks", "one   two", 20, false, kCtrlRight + "X", "one   Xwo", 0},
      {"Ctrl-F past the last word", "one two", 20, false, Repeat(kCtrlF, 3) + "X", "one twoX", 0},
      {"Ctrl-F stops at maxLen", "one two", 7, false, Repeat(kCtrlF, 2) + "X", "one twX", 1},
      // Keys that do nothing.
      {"Escape and other keys are ignored", "ABC", 10, false,
       kEsc + "\x02" + "\x7f" + kF1 + kPgDn + std::string("\x80", 1) + "X", "XBC", 0},
      // A UTF-8 keyboard's bytes (here the leads of Cyrillic letters, 0xD0 and
      // 0xD3) are no PC keys: they neither move the cursor nor delete.
      {"bytes of 128 or more on their own edit nothing", "ABC", 10, false,
       kRight + std::string("\xd0\x91\xd3\x81\xcb\x80", 6) + "X", "AXC", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    settings = Settings{};
    settings.EditInsert = c.insert;
    const FieldRun run = Edit(c.text, c.maxLen, c.keys + kEnterKey);
    EXPECT_EQ(run.text, c.expected);
    // Colour codes hold no byte 7: every 7 in the output is a bell.
    int bells = 0;
    for (char ch : run.output) bells += ch == '\a' ? 1 : 0;
    EXPECT_EQ(bells, c.bells);
    EXPECT_FALSE(run.callerGone);
  }
}

TEST_F(FieldEditorTest, RowsTwentyThreeAndTwentyFourWhileEditing) {
  settings.Colors[Border] = {0, 3};
  settings.Colors[Special] = {14, 1};
  const FieldRun run = Edit("A description", 59, kRight + kRight + kEnterKey);
  VtScreen screen;
  FeedUntilEnd(screen, run.output);
  EXPECT_EQ(screen.Row(23).substr(0, kOverwriteRow23.size()), kOverwriteRow23);
  ExpectRows(screen, 24, {"A description"});
  for (int col : {1, 40, 80}) {
    EXPECT_EQ(screen.At(col, 23).bg, AnsiOfPc(3)) << col;
    EXPECT_EQ(screen.At(col, 24).bg, AnsiOfPc(1)) << col;
  }
  EXPECT_EQ(screen.At(1, 24).fg, AnsiOfPc(14 % 8));
  EXPECT_TRUE(screen.At(1, 24).bold);
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorCol(), 3);
}

TEST_F(FieldEditorTest, ModeTextFollowsTheSettingAndCtrlV) {
  settings.EditInsert = true;
  {
    VtScreen screen;
    FeedUntilEnd(screen, Edit("x", 10, kEnterKey).output);
    EXPECT_EQ(screen.Row(23).substr(0, kInsertRow23.size()), kInsertRow23);
  }
  {
    VtScreen screen;
    FeedUntilEnd(screen, Edit("x", 10, kCtrlV + kEnterKey).output);
    EXPECT_EQ(screen.Row(23).substr(0, kOverwriteRow23.size()), kOverwriteRow23);
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorCol(), 1);
  }
  {
    // Each call starts again in the mode of the setting.
    settings.EditInsert = false;
    VtScreen screen;
    FeedUntilEnd(screen, Edit("x", 10, kIns + kEnterKey).output);
    EXPECT_EQ(screen.Row(23).substr(0, kInsertRow23.size()), kInsertRow23);
  }
}

TEST_F(FieldEditorTest, TheEndPutsTheCommandBarBackAndLeavesTheText) {
  settings.Colors[Special] = {14, 1};
  settings.Sysop = false;
  const FieldRun run = Edit("old text", 59, kEnd + " and more" + kEnterKey);
  EXPECT_EQ(run.text, "old text and more");
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(23), CommandBar().substr(0, CommandBar().find_last_not_of(' ') + 1));
  EXPECT_NE(screen.Row(23).find("------"), std::string::npos);
  ExpectRows(screen, 24, {"old text and more"});
  EXPECT_EQ(screen.At(1, 24).bg, AnsiOfPc(1));
  // Normal is selected at the end: the last colour sequence is Normal's.
  const std::size_t lastColour = run.output.rfind("\x1b[0m");
  ASSERT_NE(lastColour, std::string::npos);
  EXPECT_EQ(run.output.substr(lastColour), "\x1b[0m\x1b[32;40m");
}

TEST_F(FieldEditorTest, EscapeCharacterStandsAsTheEscCharInBothDirections) {
  {
    // An escape code is shown as "~" and comes back as escape.
    const FieldRun run = Edit("\x1b[1mBright\x1b[0m", 59, kEnterKey);
    EXPECT_EQ(run.text, "\x1b[1mBright\x1b[0m");
    VtScreen screen;
    FeedUntilEnd(screen, run.output);
    ExpectRows(screen, 24, {"~[1mBright~[0m"});
    // Only the mode row's colour codes carry an escape: the field has none.
    const std::size_t field = run.output.find("\x1b[24;1H");
    ASSERT_NE(field, std::string::npos);
    EXPECT_NE(run.output.find("~[1mBright~[0m", field), std::string::npos);
  }
  {
    // A "~" typed or already there becomes escape.
    const FieldRun run = Edit("a~b", 59, kEnd + "~[0m" + kEnterKey);
    EXPECT_EQ(run.text, "a\x1b" "b\x1b[0m");
  }
  {
    // Another ESC CHAR.
    settings.EscChar = '`';
    const FieldRun run = Edit("\x1b[5m~", 59, kEnd + "`" + kEnterKey);
    EXPECT_EQ(run.text, "\x1b[5m~\x1b");
    VtScreen screen;
    FeedUntilEnd(screen, run.output);
    ExpectRows(screen, 24, {"`[5m~`"});
  }
}

TEST_F(FieldEditorTest, TabIndentsToTheDescriptionColumn) {
  const std::string blanks21(21, ' ');
  {
    const FieldRun run = Edit("New release", 127, kTab + "X" + kEnterKey);
    EXPECT_EQ(run.text, blanks21 + "Xew release");  // the cursor was on the N
  }
  {
    // Text that already starts further right keeps its blanks; the cursor
    // goes to position 22 all the same.
    const std::string text = std::string(25, ' ') + "abc";
    const FieldRun run = Edit(text, 127, kTab + "X" + kEnterKey);
    EXPECT_EQ(run.text, blanks21 + "X" + std::string(3, ' ') + "abc");
  }
  {
    // Blanks before the text are made up to 21.
    const FieldRun run = Edit("   abc", 127, kTab + kEnterKey);
    EXPECT_EQ(run.text, blanks21 + "abc");
  }
  {
    // An empty field: 22 blanks, and typing starts at position 22.
    const FieldRun run = Edit("", 127, kTab + kEnterKey);
    EXPECT_EQ(run.text, std::string(22, ' '));
    settings.EditInsert = true;
    EXPECT_EQ(Edit("", 127, kTab + "abc" + kEnterKey).text, blanks21 + "abc ");
    settings.EditInsert = false;
    EXPECT_EQ(Edit("", 127, kTab + "abc" + kEnterKey).text, blanks21 + "abc");
  }
  {
    // A field of blanks only.
    EXPECT_EQ(Edit("     ", 127, kTab + "X" + kEnterKey).text, blanks21 + "X");
  }
  {
    // SHOW DATE: the column is 31.
    settings.ShowDate = true;
    EXPECT_EQ(Edit("New", 127, kTab + "X" + kEnterKey).text, std::string(31, ' ') + "Xew");
    EXPECT_EQ(Edit("", 127, kTab + kEnterKey).text, std::string(32, ' '));
  }
  {
    // Tab does not check maxLen: the text is cut when the field is left.
    settings.ShowDate = false;
    const FieldRun run = Edit("FILE.ZIP", 12, kTab + kEnterKey);
    EXPECT_EQ(run.text, std::string(12, ' '));
  }
}

TEST_F(FieldEditorTest, TabShowsTheCursorInsideTheField) {
  {
    // Tab with the view scrolled right past position 22: the field is shown
    // from its start again, the cursor on position 22.
    const std::string text = "Start" + std::string(95, '.');
    const FieldRun run = Edit(text, 127, kEnd + kTab + kEnterKey);
    VtScreen screen;
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(screen.Row(24).substr(0, 27), std::string(21, ' ') + "Start.");
    EXPECT_EQ(screen.CursorCol(), 22);
    EXPECT_EQ(run.text, std::string(21, ' ') + text);
  }
  {
    // Tab in a field narrower than 22 columns: the view scrolls so that the
    // cursor stands in the field's last column.
    const FieldRun run = Edit("FILE.ZIP", 12, kTab + kEnterKey);
    VtScreen screen;
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(screen.Row(24).substr(0, 13), std::string(11, ' ') + "F ");
    EXPECT_EQ(screen.CursorCol(), 12);
  }
  {
    // Tab makes the name longer than its field; Right scrolls on past
    // position 12, and End then brings the view back to the cursor.
    const FieldRun run = Edit("FILE.ZIP", 12, kTab + Repeat(kRight, 8) + kEnd + "X" + kEnterKey);
    EXPECT_EQ(run.text, std::string(11, ' ') + "X");
    VtScreen screen;
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(screen.Row(24).substr(0, 13), "X" + std::string(9, ' ') + "FI ");
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorCol(), 1);
  }
}

TEST_F(FieldEditorTest, AWideFieldScrolls) {
  std::string text;
  for (int i = 0; i < 127; ++i) text += static_cast<char>('A' + i % 26);
  {
    // 79 characters at a time.
    VtScreen screen;
    FeedUntilEnd(screen, Edit(text, 127, kEnterKey).output);
    EXPECT_EQ(screen.Row(24).substr(0, 80), text.substr(0, 79) + " ");
  }
  {
    // Right past column 79 scrolls one character.
    VtScreen screen;
    FeedUntilEnd(screen, Edit(text, 127, Repeat(kRight, 79) + kEnterKey).output);
    EXPECT_EQ(screen.Row(24).substr(0, 79), text.substr(1, 79));
    EXPECT_EQ(screen.CursorCol(), 79);
  }
  {
    // End: the cursor on the 127th character, in the last column.
    VtScreen screen;
    const FieldRun run = Edit(text, 127, kEnd + kEnterKey);
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(screen.Row(24).substr(0, 79), text.substr(48, 79));
    EXPECT_EQ(screen.CursorCol(), 79);
    // Home scrolls back.
    VtScreen back;
    FeedUntilEnd(back, Edit(text, 127, kEnd + kHome + kEnterKey).output);
    EXPECT_EQ(back.Row(24).substr(0, 79), text.substr(0, 79));
    EXPECT_EQ(back.CursorCol(), 1);
  }
  {
    // Left past column 1 of the view scrolls back one character.
    VtScreen screen;
    FeedUntilEnd(screen, Edit(text, 127, kEnd + Repeat(kLeft, 79) + kEnterKey).output);
    EXPECT_EQ(screen.Row(24).substr(0, 79), text.substr(47, 79));
    EXPECT_EQ(screen.CursorCol(), 1);
  }
  {
    // Backspace in the first column of the view scrolls back as well.
    VtScreen screen;
    const FieldRun run = Edit(text, 127, kEnd + Repeat(kLeft, 78) + kBksp + kEnterKey);
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(run.text, text.substr(0, 47) + text.substr(48));
    EXPECT_EQ(screen.Row(24).substr(0, 79), run.text.substr(47, 79));
    EXPECT_EQ(screen.CursorCol(), 1);
  }
  for (bool insert : {false, true}) {
    // Typing at the end of a short text in a wide field scrolls too.
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    settings.EditInsert = insert;
    const std::string start(78, 'a');
    VtScreen screen;
    const FieldRun run = Edit(start, 127, kEnd + "XYZ" + kEnterKey);
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(run.text, start + "XYZ");
    EXPECT_EQ(screen.Row(24).substr(0, 79), std::string(75, 'a') + "XYZ ");
    EXPECT_EQ(screen.CursorCol(), 79);
  }
  {
    // A field of exactly 79 shows all of it and does not scroll at the end.
    const std::string full(79, 'b');
    VtScreen screen;
    FeedUntilEnd(screen, Edit(full, 79, kEnd + kEnterKey).output);
    EXPECT_EQ(screen.Row(24).substr(0, 79), full);
    EXPECT_EQ(screen.CursorCol(), 79);
  }
}

TEST_F(FieldEditorTest, ACharacterThatIsNotStoredIsNotShown) {
  // Right takes the cursor after the end of a full field; overwrite there
  // stores nothing, and the field shows nothing new.
  const FieldRun run = Edit("ABC", 3, Repeat(kRight, 3) + "X" + kEnterKey);
  EXPECT_EQ(run.text, "ABC");
  VtScreen screen;
  FeedUntilEnd(screen, run.output);
  EXPECT_EQ(screen.Row(24).substr(0, 4), "BC  ");
  EXPECT_EQ(screen.CursorCol(), 3);
}

TEST_F(FieldEditorTest, CursorMovingBytesAreShownAsPointsAndKept) {
  const FieldRun run = Edit("a\tb\rc", 59, kEnterKey);
  EXPECT_EQ(run.text, "a\tb\rc");
  VtScreen screen;
  FeedUntilEnd(screen, run.output);
  ExpectRows(screen, 24, {"a.b.c"});
}

TEST_F(FieldEditorTest, EnterIsTheOnlyWayOut) {
  // Without Enter the keys run out: the link is gone, and the field gives
  // back the text as it stands instead of waiting for ever.
  // (ESC X in one read would start a terminal's SOS string.)
  const FieldRun run = Edit("abc", 10, kEsc + "x" + kEsc + "Y");
  EXPECT_TRUE(run.callerGone);
  EXPECT_EQ(run.text, "xYc");
}

// A UTF-8 caller types accented letters and blocks: each character is one
// key and goes into the text as its CP437 byte, in either mode; one that CP437
// has not rings the bell and leaves the text alone. The field shows the
// characters as the caller's terminal gets them, in UTF-8.
TEST_F(FieldEditorTest, AUtf8CallerTypesCp437Characters) {
  settings.Utf8Callers = true;
  const std::string typed = "Caf\xc3\xa9 \xc3\xbc" "ber \xe2\x96\x91\xe2\x96\x92\xe2\x96\x93\xe2\x96\x88";
  const std::string cp437 = "Caf\x82 \x81" "ber \xb0\xb1\xb2\xdb";
  for (bool insert : {false, true}) {
    settings.EditInsert = insert;
    const FieldRun run = Edit("", 40, typed + "\xe2\x82\xac\r");  // then a euro sign
    EXPECT_EQ(run.text, cp437) << insert;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\a'), 1) << "the bell for the euro sign";
    VtScreen screen(Wire::Utf8);
    FeedUntilEnd(screen, run.output);
    EXPECT_EQ(screen.RowTrimmed(24), cp437);
  }
  // A CP437 byte on its own is a character typed, never the extended key its
  // code stands for (203 is Left, 211 Del as 128 plus a scan code).
  settings.EditInsert = false;
  const FieldRun run = Edit("ab", 10, "\xe2\x95\xa6\xe2\x95\x93\r");  // ╦ ╓: 203, 214
  EXPECT_EQ(run.text, "\xcb\xd6");
}

}  // namespace
}  // namespace kvl::test
