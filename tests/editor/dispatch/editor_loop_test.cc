// The editor's main loop: the start of a run, the delayed redraw after
// one-line moves, keys that select nothing, the help screen and quitting.
#include "editor/dispatch/editor.h"

#include <gtest/gtest.h>

#include <deque>

#include "editor/core/command_bar.h"
#include "editor/core/help_screen.h"
#include "editor/core/editor_fixture.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

// ANSI text of the page drawing: every page drawing with entries goes to
// column 5 of row 12 once.
const std::string kRow12Entry = "\x1b[12;5H";
const std::string kRow24Start = "\x1b[24;1H";
// The SelectedLineNumber colours (black on cyan) as SetColor sends them.
const std::string kSelected = "\x1b[0m\x1b[30;46m";

class EditorLoopTest : public EditorFixture {};

TEST_F(EditorLoopTest, TypedAheadDownKeysDrawThePageOnce) {
  MakeFiles(100);
  // F6 puts the cursor on row 22; three Down keys follow, typed ahead; 4
  // selects nothing and lets the loop catch up.
  const EditorRun run = Run(kF6 + kDown + kDown + kDown + "4" + "Q");
  EXPECT_EQ(run.currentLine, 24);
  EXPECT_EQ(run.topLine, 4);
  EXPECT_EQ(Occurrences(run.output, kRow12Entry), 2);  // the first page and one more
  EXPECT_EQ(Occurrences(run.output, kRow24Start), 3);  // start, after F6, after 4
  // Each move drew its highlighted number on row 22 itself.
  for (const char* number : {" 22*", " 23*", " 24*"}) {
    EXPECT_NE(run.output.find("\x1b[22;1H" + kSelected + number), std::string::npos) << number;
  }
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(2), "  4 F00004.ZIP        40 File number 4");
  EXPECT_EQ(screen.RowTrimmed(22), " 24*F00024.ZIP       240 File number 24");

  // The same moves with the keyboard idle in between draw after each one.
  const EditorRun slow = Run(kF6 + kDown + "4" + kDown + "4" + kDown + "4" + "Q");
  EXPECT_EQ(Occurrences(slow.output, kRow12Entry), 4);
  EXPECT_EQ(Occurrences(slow.output, kRow24Start), 5);
  EXPECT_GT(slow.output.size(), run.output.size());
}

TEST_F(EditorLoopTest, KeysTypedAheadOfQuitSkipEveryRedraw) {
  MakeFiles(100);
  const EditorRun run = Run(std::string(30, 'n') + "Q");
  EXPECT_EQ(run.currentLine, 31);
  EXPECT_EQ(run.topLine, 11);
  EXPECT_EQ(Occurrences(run.output, kRow12Entry), 1);
  EXPECT_EQ(Occurrences(run.output, kRow24Start), 1);
}

TEST_F(EditorLoopTest, ThreeTypedAheadPageDownKeysDrawThreePages) {
  MakeFiles(100);
  const EditorRun run = Run(kPgDn + kPgDn + kPgDn + "Q");
  EXPECT_EQ(run.currentLine, 64);
  EXPECT_EQ(run.topLine, 64);
  EXPECT_EQ(Occurrences(run.output, kRow12Entry), 4);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(2), " 64*F00064.ZIP       640 File number 64");
}

TEST_F(EditorLoopTest, KeysThatSelectNothingDrawOnlyRow24Again) {
  MakeFiles(100);
  // 255 comes from a caller as IAC IAC; a lone 255 would start a telnet
  // command.
  const std::string idle = Ext(75) + Ext(77) + Ext(132) + Ext(0x85) + Ext(200) + "\xff\xff" + "Hz";
  const EditorRun run = Run("456" + idle + "Q");
  EXPECT_EQ(run.currentLine, 1);
  EXPECT_EQ(run.topLine, 1);
  EXPECT_FALSE(run.callerGone);
  // Eleven keys that do nothing: the same bytes as eleven 4s.
  EXPECT_EQ(run.output, Run(std::string(11, '4') + "Q").output);
}

TEST_F(EditorLoopTest, HomeOnLineOneAndEndOnTheLastLineDrawNothing) {
  MakeFiles(100);
  const std::string home = Run(kHome + "Q").output;
  const std::string ignored = Run("4Q").output;
  EXPECT_EQ(home.size(), ignored.size());
  EXPECT_EQ(home, ignored);
  const std::string end = Run(kEnd + kEnd + "Q").output;
  EXPECT_EQ(end.size(), Run(kEnd + "4Q").output.size());
  EXPECT_EQ(Run("7Q").output, ignored);
}

// A byte of 128 or more that is not the second half of a PC key pair is no
// command: UTF-8 keyboards send such bytes for letters (Cyrillic A is 208 144,
// Greek pi 207 128, and 199, 208, 209, 211 would be Home, Down, PgDn, Del).
TEST_F(EditorLoopTest, PlainCodesAbove127SelectNothing) {
  MakeFiles(100);
  for (const std::string typed : {"\xc7", "\xd0\x90", "\xcf\x80", "\xd1", "\xd3", "\xd0\xd0"}) {
    const EditorRun run = Run(kEnd + typed + "Q");
    EXPECT_EQ(run.currentLine, 100) << testing::PrintToString(typed);
    // Each byte does what a key that selects nothing does.
    EXPECT_EQ(Run(typed + "Q").output, Run(std::string(typed.size(), '4') + "Q").output)
        << testing::PrintToString(typed);
  }
}

TEST_F(EditorLoopTest, LowerCaseQuits) {
  MakeFiles(5);
  const EditorRun run = Run("nq");
  EXPECT_FALSE(run.callerGone);
  EXPECT_EQ(run.currentLine, 2);
}

TEST_F(EditorLoopTest, StartOfTheRunDrawsHeaderAndCommandBar) {
  MakeFiles(5);
  struct Case {
    int descriptionLength;
    int column;
  };
  // The folder and five blanks are 19 characters.
  for (const Case& c : {Case{51, 5}, Case{60, 1}, Case{61, 1}, Case{66, 1}, Case{0, 30}}) {
    const std::string description(c.descriptionLength, 'x');
    listing->DirDescription = description;
    const std::string header = ("C:\\BBS\\UPLOADS     " + description).substr(0, 80);
    VtScreen screen;
    screen.Feed(Run("Q").output);
    EXPECT_EQ(screen.Row(1), std::string(c.column - 1, ' ') + header +
                                 std::string(80 - (c.column - 1) - header.size(), ' '))
        << c.descriptionLength;
  }
}

TEST_F(EditorLoopTest, WithoutSysopRightsTheCommandBarHidesDosCmd) {
  MakeFiles(5);
  settings.Sysop = false;
  VtScreen screen;
  screen.Feed(Run("Q").output);
  EXPECT_EQ(screen.RowTrimmed(23),
            " pgUp pgDn Prev Next  Move Kill Jump Find Insert  reGen  ------  Sort ? Quit");
  EXPECT_EQ(CommandBar().size(), 77u);
  settings.Sysop = true;
  EXPECT_EQ(CommandBar().substr(57, 6), "dosCmd");
}

TEST_F(EditorLoopTest, HelpScreenAndItsReturn) {
  MakeFiles(100);
  const std::string before = Run(kDown + kDown + "4Q").output;
  const EditorRun run = Run(kDown + kDown + "4" + "?" + "Q" + "Q");
  EXPECT_FALSE(run.callerGone);  // the first Q only closed the help screen
  EXPECT_EQ(run.currentLine, 3);

  const std::string prompt = "press any key to continue ... ";
  const std::size_t at = run.output.find(prompt);
  ASSERT_NE(at, std::string::npos);
  VtScreen help;
  help.Feed(run.output.substr(0, at + prompt.size()));
  ExpectRows(help, 1, {"                        C:\\BBS\\UPLOADS     New uploads", "",
                       "                Additional KARVEL File Area Editor Commands:",
                       "",
                       "          B - Mark a block of lines       ^B - Mark ALL lines",
                       "          X - Unmark a block of lines     ^X - Unmark ALL lines",
                       "                   * - Mark/Unmark the current line",
                       "",
                       "         ^A - Adopt all Orphans           ^D - Remove Date from comment",
                       "         ^E - Edit DIR.BBS string         ^T - Touch (set FileDate = SysDate)",
                       "",
                       "       These commands work on either Marked Lines or the Line(s) specified:",
                       "          A - Adopt/Abandon                K - Kill (Delete)",
                       "          M - Move/Copy                    T - Date comment",
                       "         ^D - Remove comment Date         ^T - Touch",
                       "",
                       "           Cursor Keys work if NUM LOCK is ON - (Local & Remote)",
                       "                  Including:   Home/7, End/1, Ins/0 and Del/.",
                       "",
                       "                   press any key to continue ...",
                       "", ""});
  EXPECT_EQ(help.Row(23).substr(0, 77), CommandBar());
  EXPECT_EQ(help.RowTrimmed(24), "   Rename   Edit/daTe/Overwrite description   View   Abandon   Kill   area#");
  ExpectPcColors(help, 20, 5, 2, 0);  // Normal
  EXPECT_EQ(help.CursorCol(), 50);
  EXPECT_EQ(help.CursorRow(), 20);

  // Afterwards the page, the highlight and row 24 are back as they were.
  VtScreen after;
  after.Feed(run.output);
  VtScreen expected;
  expected.Feed(before);
  EXPECT_EQ(after.Dump(), expected.Dump());
}

TEST_F(EditorLoopTest, EscapeClosesTheHelpScreenToo) {
  MakeFiles(15);
  const EditorRun run = Run("?" + kEsc + "Q");
  EXPECT_FALSE(run.callerGone);
  VtScreen screen;
  screen.Feed(run.output);
  VtScreen expected;
  expected.Feed(Run("Q").output);
  EXPECT_EQ(screen.Dump(), expected.Dump());
}

// A cursor key closes the help screen as a whole: its scan code (81, the
// code of Q, for PgDn) is not left over to run as the next command.
TEST_F(EditorLoopTest, ACursorKeyClosesTheHelpScreenWhole) {
  MakeFiles(15);
  const EditorRun run = Run("?" + kPgDn + kDown + "Q");
  EXPECT_FALSE(run.callerGone);
  VtScreen screen;
  screen.Feed(run.output);
  VtScreen expected;
  expected.Feed(Run("?" + kEsc + kDown + "Q").output);
  EXPECT_EQ(screen.Dump(), expected.Dump());
}

TEST_F(EditorLoopTest, QuitDropsTheTemporaryAreasOfMoveAndCopy) {
  MakeFiles(5);
  auto area = [](bool temp, const char* description) {
    auto record = std::make_unique<AreaRecord>();
    record->IsTemp = temp;
    record->ParentPath = "C:\\";
    record->DirName = "TEMP";
    record->AreaDescription = description;
    return record;
  };
  areas.Slots[0] = area(true, "$$$");
  areas.Slots[1] = area(true, "Made in the menu");
  areas.Slots[3] = area(false, "$$$");
  const EditorRun run = Run("Q");
  EXPECT_FALSE(run.callerGone);
  EXPECT_FALSE(areas.HasArea(0));
  EXPECT_TRUE(areas.HasArea(1));
  EXPECT_TRUE(areas.HasArea(2));
  EXPECT_TRUE(areas.HasArea(3));
  EXPECT_EQ(areas.LastArea, 3);
}

TEST_F(EditorLoopTest, CallerGoneEndsTheRunAsQuitWould) {
  MakeFiles(5);
  auto temp = std::make_unique<AreaRecord>();
  temp->IsTemp = true;
  temp->AreaDescription = "$$$";
  areas.Slots[0] = std::move(temp);
  const EditorRun run = Run(kDown);  // no Q: the keys run out
  EXPECT_TRUE(run.callerGone);
  EXPECT_EQ(run.currentLine, 2);
  EXPECT_FALSE(areas.HasArea(0));
}

// A terminal whose keys arrive after a given number of polls, to look at the
// loop's polling itself.
class PolledTerminal : public Terminal {
 public:
  struct Key {
    uint8_t code;
    int pollsBefore;  // KeyWaiting answers false this often before the key is there
  };
  explicit PolledTerminal(std::deque<Key> keys) : keys_(std::move(keys)) {}

  void Write(std::string_view) override {}
  void SetColors(uint8_t, uint8_t) override {}
  void GotoXY(int col, int row) override {
    if (col == 1 && row == 24) ++row24Draws;
  }
  void ClearScreen() override {}
  void ClearEol() override {}
  void Flush() override {}
  uint8_t GetKey() override {
    if (keys_.empty()) return 'Q';
    const uint8_t code = keys_.front().code;
    keys_.pop_front();
    return code;
  }
  bool KeyWaiting() override {
    ++polls;
    if (keys_.empty()) return false;
    if (keys_.front().pollsBefore > 0) {
      --keys_.front().pollsBefore;
      return false;
    }
    return true;
  }

  int polls = 0;
  int row24Draws = 0;

 private:
  std::deque<Key> keys_;
};

class EditorPollTest : public EditorFixture {
 protected:
  // Runs the editor on keys; returns the terminal's counts.
  PolledTerminal& RunPolled(std::deque<PolledTerminal::Key> keys) {
    auto terminal = std::make_unique<PolledTerminal>(std::move(keys));
    PolledTerminal& ref = *terminal;
    UseTerminal(std::move(terminal));
    EditorState state(*listing, areas);
    RunEditor(state);
    currentLine = state.CurrentLine;
    topLine = state.TopLine;
    return ref;
  }
  int currentLine = 0;
  int topLine = 0;
};

TEST_F(EditorPollTest, AfterAOneLineMoveTheLoopPollsDelay1Times) {
  MakeFiles(30);
  settings.Delay1 = 5;
  // Q comes on the sixth poll: the loop has given up waiting and redraws.
  PolledTerminal& late = RunPolled({{'N', 0}, {'Q', 5}});
  EXPECT_EQ(late.polls, 6);
  EXPECT_EQ(late.row24Draws, 2);
  // Q comes on the fifth poll: no redraw before it.
  PolledTerminal& early = RunPolled({{'N', 0}, {'Q', 4}});
  EXPECT_EQ(early.polls, 5);
  EXPECT_EQ(early.row24Draws, 1);
  // A page move does not wait at all.
  PolledTerminal& page = RunPolled({{'D', 0}, {'Q', 0}});
  EXPECT_EQ(page.polls, 0);
  EXPECT_EQ(page.row24Draws, 2);
}

TEST_F(EditorPollTest, AZeroWithNothingBehindItSelectsNothing) {
  MakeFiles(30);
  // 0 and then Q one poll later: the 0 is ignored and Q quits.
  RunPolled({{0, 0}, {'Q', 1}});
  EXPECT_EQ(topLine, 1);
  // 0 with Q waiting behind it is the extended key 128 + 81, PgDn.
  RunPolled({{0, 0}, {'Q', 0}, {'Q', 0}});
  EXPECT_EQ(topLine, 10);
  EXPECT_EQ(currentLine, 22);
}

}  // namespace
}  // namespace kvl::test
