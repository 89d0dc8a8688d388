// Marks: blocks (B, X) with their second question, all lines (Ctrl-B,
// Ctrl-X), the current line (*), what the page shows afterwards, and the
// empty listing.
#include "editor/core/marks.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

class MarksTest : public EditorFixture {
 protected:
  // Runs one marking command on the state with the cursor on `current`.
  void Mark(void (*command)(EditorState&), KeyCode key, int current, const std::string& keys) {
    output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = current;
          state.TopLine = std::max(1, current - 10);
          state.LastKey = key;
          state.RedrawPage = false;
          command(state);
          redrawPage = state.RedrawPage;
          redrawEntries = state.RedrawEntries;
          nextKey = KeyWaiting() ? GetKey() : 0;
        },
        keys);
  }
  std::string MarkedLines() const {
    std::string lines;
    for (int line = 1; line <= listing->Count; ++line) {
      if (listing->Entry(line).Marked) lines += std::to_string(line) + " ";
    }
    return lines;
  }
  std::string output;
  bool redrawPage = false;
  bool redrawEntries = true;
  uint8_t nextKey = 0;
};

TEST_F(MarksTest, BlockFromTypedRangeOrAskedLastLine) {
  struct Case {
    KeyCode key;
    int current;
    std::string keys;
    std::string marked;  // lines marked afterwards (all 20 marked first for X)
  };
  const Case cases[] = {
      {'B', 12, "3..7\r", "3 4 5 6 7 "},
      {'B', 12, "7..30\r", "7 8 9 10 11 12 13 14 15 16 17 18 19 20 "},
      {'B', 12, "5\r\r", "5 6 7 8 9 10 11 12 "},  // Enter takes the current line as the end
      {'B', 12, "\r15\r", "12 13 14 15 "},
      {'B', 12, "\r\r12\r9\r14\r", "12 13 14 "},  // Enter, 12 and 9 are no answer there
      {'B', 12, "\r99999\r13\r", "12 13 "},
      {'B', 20, "\r\r20\r" + kEsc, ""},       // the last line: only Escape answers
      {'B', 12, kEsc, ""},
      {'B', 12, "\r" + kEsc, ""},
      {'B', 12, "9..5\r", ""},
      {'X', 12, "3..18\r", "1 2 19 20 "},
      {'X', 4, "\r6\r", "1 2 3 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " on line " << c.current << " keys "
                                    << testing::PrintToString(c.keys));
    MakeFiles(20);
    if (c.key == 'X') {
      for (int line = 1; line <= 20; ++line) listing->Entry(line).Marked = true;
    }
    Mark(MarkBlock, c.key, c.current, c.keys);
    EXPECT_EQ(MarkedLines(), c.marked);
    EXPECT_FALSE(listing->Changed);
    EXPECT_EQ(nextKey, 0) << "keys left over";
    const bool changed = c.key == 'X' ? c.marked.size() < 51 : !c.marked.empty();
    if (changed) {
      EXPECT_TRUE(redrawPage);
      EXPECT_FALSE(redrawEntries);
    }
  }
}

TEST_F(MarksTest, LastLineQuestionOnRow24) {
  MakeFiles(150);
  Mark(MarkBlock, 'B', 12, "\r");
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(24), "12   Last line to Mark (13 - 150)" + std::string(36, ' ') + "Esc");
  EXPECT_EQ(screen.CursorCol(), 35);

  // With the cursor past the first line, that line is offered as the end.
  Mark(MarkBlock, 'X', 12, "5\r");
  VtScreen unmark;
  unmark.Feed(output);
  EXPECT_EQ(unmark.Row(24).substr(0, 37), "5   Last line to UnMark (6 - 150) 12 ");
  EXPECT_EQ(unmark.CursorCol(), 35);  // on the 1 of 12
}

TEST_F(MarksTest, FourDigitDefaultIsWipedWhole) {
  // The second question on line 1234: a typed end shows as typed, with no
  // digit of the default left in front of it.
  MakeFiles(2000);
  Mark(MarkBlock, 'B', 1234, "1000\r");
  VtScreen asked;
  asked.Feed(output);
  EXPECT_EQ(asked.Row(24).substr(0, 44), "1000   Last line to Mark (1001 - 2000) 1234 ");
  EXPECT_EQ(asked.CursorCol(), 40);  // on the first digit of 1234

  Mark(MarkBlock, 'B', 1234, "1000\r1300\r");
  EXPECT_TRUE(listing->Entry(1000).Marked);
  EXPECT_TRUE(listing->Entry(1300).Marked);
  EXPECT_FALSE(listing->Entry(1301).Marked);
  VtScreen typed;
  typed.Feed(output);
  EXPECT_EQ(typed.Row(24).substr(39, 6), "1300  ");
}

TEST_F(MarksTest, QuestionsAreInTheColoursOfQuestions) {
  // A cursor key typed ahead leaves the highlight's colours selected; the
  // block questions choose their own.
  settings.Colors[Special] = {14, 1};
  settings.Colors[SelectedLineNumber] = {0, 7};
  MakeFiles(30);
  for (const std::string keys : {"", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(keys));
    output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = 12;
          state.LastKey = 'B';
          SetColor(SelectedLineNumber);
          MarkBlock(state);
        },
        keys);
    VtScreen screen;
    screen.Feed(output);
    EXPECT_EQ(screen.Row(24).substr(0, 4), keys.empty() ? "Mark" : "12  ");
    ExpectPcColors(screen, 1, 24, 14, 1);
    ExpectPcColors(screen, 10, 24, 14, 1);
  }
}

TEST_F(MarksTest, CtrlBAndCtrlXMarkEveryLineRedrawingOnlyTheNumbers) {
  MakeFiles(30);
  const EditorRun run = Run(std::string(1, Ctrl('B')) + "Q");
  for (int line = 1; line <= 30; ++line) EXPECT_TRUE(listing->Entry(line).Marked) << line;
  EXPECT_FALSE(listing->Changed);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.Row(2).substr(0, 4), "  1#");
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(screen.At(4, row).ch, '<') << row;
  // The entries were drawn once, by the first page; the marks drew only numbers.
  EXPECT_EQ(Occurrences(run.output, "F00005.ZIP"), 1);
  EXPECT_EQ(screen.Row(6).substr(4, 10), "F00005.ZIP");

  const EditorRun cleared = Run(std::string(1, Ctrl('X')) + "Q");
  for (int line = 1; line <= 30; ++line) EXPECT_FALSE(listing->Entry(line).Marked) << line;
  VtScreen after;
  after.Feed(cleared.output);
  EXPECT_EQ(after.Row(2).substr(0, 4), "  1*");
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(after.At(4, row).ch, ' ') << row;
}

TEST_F(MarksTest, StarTogglesTheCurrentLineWithoutDrawingThePage) {
  MakeFiles(30);
  settings.Colors[SelectedLineNumber] = {0, 7};
  settings.Colors[MarkedSelectedLineNumber] = {15, 2};
  settings.Colors[MarkedLineNumber] = {14, 0};
  const EditorRun run = Run(kDown + kDown + "*" + "Q");
  EXPECT_TRUE(listing->Entry(3).Marked);
  EXPECT_FALSE(listing->Changed);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.Row(4).substr(0, 4), "  3#");
  ExpectPcColors(screen, 1, 4, 15, 2);

  const EditorRun moved = Run(kDown + kDown + "*" + kDown + "4Q");
  VtScreen away;
  away.Feed(moved.output);
  EXPECT_FALSE(listing->Entry(3).Marked);  // marked by the run before, toggled back
  EXPECT_EQ(away.Row(4).substr(0, 4), "  3 ");

  const EditorRun again = Run(kDown + kDown + "*" + kDown + "4Q");
  VtScreen marked;
  marked.Feed(again.output);
  EXPECT_EQ(marked.Row(4).substr(0, 4), "  3<");
  ExpectPcColors(marked, 1, 4, 14, 0);
  EXPECT_EQ(Occurrences(again.output, "F00003.ZIP"), 1);  // entries drawn once
}

TEST_F(MarksTest, BlockKeysInTheEditor) {
  MakeFiles(30);
  // b and x in lower case act as B and X.
  const EditorRun run = Run("J12\rb5\r\r" "x7..9\r" "Q");
  EXPECT_EQ(MarkedLines(), "5 6 10 11 12 ");
  EXPECT_EQ(run.currentLine, 12);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.Row(2).substr(0, 4), "  2 ");
  EXPECT_EQ(screen.Row(5).substr(0, 4), "  5<");
  EXPECT_EQ(screen.Row(8).substr(0, 4), "  8 ");
  EXPECT_EQ(screen.Row(12).substr(0, 4), " 12#");
  EXPECT_EQ(screen.Row(12).substr(4, 10), "F00012.ZIP");
  EXPECT_EQ(Occurrences(run.output, "F00012.ZIP"), 2);  // first page and jump only
}

TEST_F(MarksTest, EmptyListingMarksNothingAndShowsNothing) {
  NewListing(10);
  const std::pair<EditorCommand, KeyCode> commands[] = {
      {MarkBlock, 'B'}, {MarkBlock, 'X'}, {ToggleMark, '*'}};
  for (auto [command, key] : commands) {
    Mark(command, key, 0, "\r");
    EXPECT_EQ(output, "");
    EXPECT_EQ(nextKey, 13);  // no key read
  }
  Mark(MarkAll, Ctrl('B'), 0, "");
  EXPECT_EQ(listing->Count, 0);
}

}  // namespace
}  // namespace kvl::test
