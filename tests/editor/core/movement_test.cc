// The twelve movement commands: where they leave the cursor and the page, on
// the screen and in the state, on a short and a long listing.
#include "editor/core/movement.h"

#include <gtest/gtest.h>

#include "editor/core/page_display.h"
#include "editor_fixture.h"

namespace kvl::test {
namespace {

// Takes a string and not a character because one key can be several bytes: a cursor key arrives as
// 0 and a scan code, and these must stay together when repeated.
std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// One key run and the state it must leave: `count` lines in the listing, then the expected
// CurrentLine and TopLine once `keys` have been handled.
struct ScreenCase {
  int count;
  std::string keys;
  int current;
  int top;
};

// What the operator sees: the number on row 2 is TopLine, the highlight is
// on CurrentLine's row and shows CurrentLine.
void ExpectPage(const VtScreen& screen, int count, int current, int top, const std::string& keys) {
  SCOPED_TRACE("keys " + testing::PrintToString(keys));
  // The number is read from three columns, so this helper suits listings of 1 to 999 lines. On an
  // empty listing std::stoi would throw, as there is no digit to read.
  EXPECT_EQ(std::stoi(screen.Row(2).substr(0, 3)), top);
  const int row = HighlightRow(screen);
  ASSERT_EQ(row, current - top + 2) << screen.Dump();
  EXPECT_EQ(std::stoi(screen.Row(row).substr(0, 3)), current);
  // A highlighted line shows * only while it is unmarked (marked ones show #), and the whole
  // screen is counted, so no entry text may hold a *.
  EXPECT_EQ(Occurrences(screen.Dump(), "*"), 1);  // one highlight only
  const int lastRow = std::min(count - top + 2, 22);
  EXPECT_EQ(std::stoi(screen.Row(lastRow).substr(0, 3)), top + lastRow - 2);
  for (int r = lastRow + 1; r <= 22; ++r) EXPECT_EQ(screen.RowTrimmed(r), "") << "row " << r;
}

// Plays keys through the whole editor and compares the state it ends with against the screen
// rebuilt from its output, so a move that is right in only one of the two fails.
class MovementTest : public EditorFixture {
 protected:
  void Check(const ScreenCase& c) {
    MakeFiles(c.count);
    // A last key that selects nothing lets the loop draw what a typed-ahead
    // one-line move left undrawn.
    const EditorRun run = Run(c.keys + "4Q");
    SCOPED_TRACE(testing::Message() << c.count << " lines, keys " << testing::PrintToString(c.keys));
    EXPECT_EQ(run.currentLine, c.current);
    EXPECT_EQ(run.topLine, c.top);
    // The run has to end through the Q, not because the input ran out.
    EXPECT_FALSE(run.callerGone);
    VtScreen screen;
    screen.Feed(run.output);
    ExpectPage(screen, c.count, c.current, c.top, c.keys);
  }
};

// Fifteen lines fit on one page, so TopLine stays 1 in every case and only the cursor moves.
TEST_F(MovementTest, ShortListing) {
  const ScreenCase cases[] = {
      {15, "", 1, 1},
      {15, kPgDn, 15, 1},  // the page does not move
      {15, "d", 15, 1},
      {15, "3", 15, 1},
      {15, kEnd, 15, 1},
      {15, "1", 15, 1},
      {15, kF2, 1, 1},  // F2 and F4 do nothing here
      {15, kF4, 1, 1},
      {15, std::string(1, '\x0e'), 1, 1},  // Ctrl-N
      {15, kDown + kDown + kDown, 4, 1},
      {15, "nnn", 4, 1},
      {15, "222", 4, 1},
      {15, kUp, 1, 1},
      {15, kEnd + kDown, 15, 1},
      {15, kEnd + kUp, 14, 1},
      {15, kEnd + "p", 14, 1},
      {15, kEnd + "8", 14, 1},
      {15, kEnd + kF5, 1, 1},
      {15, kF6, 15, 1},
      {15, "]", 15, 1},
      {15, kEnd + "[", 1, 1},
      {15, kEnd + kHome, 1, 1},
      {15, kEnd + "7", 1, 1},
      {15, kEnd + kPgUp, 1, 1},
      {15, kEnd + "u", 1, 1},
      {15, kEnd + kF1, 15, 1},
      {15, kEnd + kF3, 15, 1},
  };
  for (const ScreenCase& c : cases) Check(c);
}

// The page has the 21 rows from 2 to 22, so the last page of 100 lines starts at 100 - 21 + 1 =
// 80, and that of 300 lines at 280. Four PgDn take the cursor 1, 22, 43, 64, 85, while the top
// stops at 80.
TEST_F(MovementTest, LongListing) {
  const ScreenCase cases[] = {
      {100, kPgDn, 22, 22},
      {100, kPgDn + kPgDn, 43, 43},
      {100, "ddd", 64, 64},
      {100, "3333", 85, 80},
      {100, kEnd, 100, 80},
      {100, "1", 100, 80},
      {100, kEnd + kPgDn, 100, 80},
      {100, kEnd + kF5, 80, 80},
      {100, kEnd + kF5 + kPgDn, 100, 80},
      {100, kEnd + kF5 + kUp + kUp + kPgDn, 99, 80},  // 21 lines down, the page stops at 80
      {100, kEnd + kPgUp, 79, 59},
      {100, kEnd + kPgUp + kPgUp + kPgUp + kPgUp, 16, 1},
      {100, kEnd + kHome, 1, 1},
      {100, kEnd + "7", 1, 1},
      {100, Repeat(kDown, 20), 21, 1},
      {100, Repeat(kDown, 21), 22, 2},
      {100, Repeat("n", 25), 26, 6},
      {100, kPgDn + kUp, 21, 21},
      {100, kPgDn + kF1, 21, 21},
      {100, kPgDn + std::string(1, '\x10'), 21, 21},  // Ctrl-P
      {100, kF1, 1, 1},
      {100, kF2, 2, 2},
      {100, kF2 + kF2 + kF2, 4, 4},
      {100, kEnd + kF2, 100, 80},
      {100, kEnd + kF1, 99, 79},
      {100, kPgDn + kF3, 22, 21},
      {100, kPgDn + Ext(49), 22, 21},  // Alt-N
      {100, kPgDn + kF6 + kF3, 42, 22},
      {100, Repeat(kDown, 5) + kF4, 6, 2},
      {100, Repeat(kDown, 5) + Ext(25), 6, 2},  // Alt-P
      {100, kF4, 1, 1},
      {100, kEnd + kF4, 100, 80},
      {100, kEnd + kF3, 100, 80},
      {100, kEnd + kF5 + kF3, 80, 79},
      {100, kF6, 21, 1},
      {100, kPgDn + kF5, 22, 22},
      {100, kPgDn + kF6, 42, 22},
      {100, kPgDn + "]" + "[", 22, 22},
      {300, Repeat(kPgDn, 14), 295, 280},
      {300, kEnd + Repeat(kPgUp, 3), 237, 217},
      {300, Repeat(kPgDn, 5) + Repeat(kDown, 30) + Repeat(kF1, 4), 132, 112},
  };
  for (const ScreenCase& c : cases) Check(c);
}

// Steps of one command on a state, with the flags the loop reads.
struct StepCase {
  const char* name;
  EditorCommand command;
  int count, current, top;
  int wantCurrent, wantTop;
  // In these cases `redraw` is true exactly where the top changes. `justMoved` is true for the
  // one-line moves and scrolls even when they are stopped at an edge, and false for page moves and
  // jumps.
  bool justMoved, redraw;
};

// Calls the commands directly, without the editor loop, so the flags can be read before the loop
// acts on them.
class MovementStepTest : public EditorFixture {};

TEST_F(MovementStepTest, FlagsAndEdges) {
  const StepCase cases[] = {
      {"Up on line 1", LineUp, 15, 1, 1, 1, 1, true, false},
      {"Down on the last line", LineDown, 15, 15, 1, 15, 1, true, false},
      {"Down off the page", LineDown, 100, 21, 1, 22, 2, true, true},
      {"Up off the page", LineUp, 100, 22, 22, 21, 21, true, true},
      {"PgDn short", PageDown, 15, 1, 1, 15, 1, false, false},
      {"PgDn on the last page", PageDown, 100, 80, 80, 100, 80, false, false},
      {"PgDn to the last page", PageDown, 100, 70, 70, 91, 80, false, true},
      {"PgUp near the start", PageUp, 100, 30, 10, 9, 1, false, true},
      {"PgUp on the first page", PageUp, 100, 5, 1, 1, 1, false, false},
      {"Home on line 1", FirstLine, 100, 1, 1, 1, 1, false, false},
      {"Home on the first page", FirstLine, 100, 9, 1, 1, 1, false, false},
      {"End on the last line", LastLine, 15, 15, 1, 15, 1, false, false},
      {"End after a jump", LastLine, 15, 10, 5, 15, 5, false, false},
      {"F1 on the first page", ScrollBackWithCursor, 100, 1, 1, 1, 1, true, false},
      {"F1", ScrollBackWithCursor, 100, 30, 20, 29, 19, true, true},
      {"F1 with the cursor on line 1", ScrollBackWithCursor, 15, 1, 2, 1, 1, true, true},
      {"F2 short", ScrollOnWithCursor, 15, 1, 1, 1, 1, true, false},
      {"F2 on the last line", ScrollOnWithCursor, 100, 100, 79, 100, 80, true, true},
      {"F3", ScrollBackKeepCursor, 100, 30, 20, 30, 19, true, true},
      {"F3 on the last row", ScrollBackKeepCursor, 100, 40, 20, 40, 20, true, false},
      {"F4", ScrollOnKeepCursor, 100, 30, 20, 30, 21, true, true},
      {"F4 on the first row", ScrollOnKeepCursor, 100, 20, 20, 20, 20, true, false},
      {"F4 short", ScrollOnKeepCursor, 15, 5, 1, 5, 1, true, false},
      {"F5", CursorToPageTop, 100, 30, 20, 20, 20, false, false},
      {"F6", CursorToPageBottom, 100, 30, 20, 40, 20, false, false},
      {"F6 short page", CursorToPageBottom, 15, 6, 5, 15, 5, false, false},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFiles(c.count);
    WithState([&](EditorState& state) {
      state.CurrentLine = c.current;
      state.TopLine = c.top;
      // A new state starts with RedrawPage set. Drawing first clears it, so the flag checked below
      // can come only from the command.
      DrawPage(state);
      ShowCursor(state);
      c.command(state);
      EXPECT_EQ(state.CurrentLine, c.wantCurrent);
      EXPECT_EQ(state.TopLine, c.wantTop);
      EXPECT_EQ(state.JustMoved, c.justMoved);
      EXPECT_EQ(state.RedrawPage, c.redraw);
      EXPECT_FALSE(state.CursorHidden);  // every move ends with the highlight shown
      EXPECT_LE(state.TopLine, state.CurrentLine);
      EXPECT_LE(state.CurrentLine, state.TopLine + PageSize - 1);
    });
  }
}

TEST_F(MovementStepTest, HomeOnLineOneAndEndOnTheLastLineDrawNothing) {
  MakeFiles(100);
  // Returns the bytes drawn. A null command gives the output of the setup alone, so equal strings
  // mean that the command wrote nothing, not even the same highlight again.
  auto drawn = [&](int current, int top, EditorCommand command) {
    return WithState([&](EditorState& state) {
      state.CurrentLine = current;
      state.TopLine = top;
      DrawPage(state);
      ShowCursor(state);
      if (command) command(state);
    });
  };
  EXPECT_EQ(drawn(1, 1, FirstLine), drawn(1, 1, nullptr));
  EXPECT_EQ(drawn(100, 80, LastLine), drawn(100, 80, nullptr));
  // Up on line 1 draws the same highlight again.
  EXPECT_GT(drawn(1, 1, LineUp).size(), drawn(1, 1, nullptr).size());
}

TEST_F(MovementStepTest, EmptyListingMovesNothing) {
  NewListing(10);
  for (EditorCommand command :
       {LineUp, LineDown, PageUp, PageDown, FirstLine, LastLine, ScrollBackWithCursor,
        ScrollOnWithCursor, ScrollBackKeepCursor, ScrollOnKeepCursor, CursorToPageTop,
        CursorToPageBottom}) {
    WithState([&](EditorState& state) {
      // On an empty listing the settled cursor is 0 with the top at 1, the values
      // KeepCursorInListing arrives at.
      state.CurrentLine = 0;
      DrawPage(state);
      command(state);
      EXPECT_EQ(state.CurrentLine, 0);
      EXPECT_EQ(state.TopLine, 1);
      EXPECT_FALSE(state.JustMoved);
      EXPECT_FALSE(state.RedrawPage);
    });
  }
}

TEST_F(MovementStepTest, KeepCursorInListingAfterTheListingShrank) {
  struct Case {
    int count, current, top;
    int wantCurrent, wantTop;
    bool redraw;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 1, true},      // every line killed
      {0, 0, 1, 0, 1, false},     // already settled
      {0, 0, 40, 0, 1, true},
      {50, 50, 80, 50, 30, true}, // the page lay past the end: the last page
      {50, 60, 45, 50, 45, true}, // the cursor was past the end
      {100, 10, 30, 10, 10, true},
      {100, 60, 30, 60, 60, true},
      {15, 15, 5, 15, 5, false},  // a short last page stays as it is
      {100, 40, 30, 40, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.current << " " << c.top);
    MakeFiles(c.count);
    EditorState state(*listing, areas);
    state.CurrentLine = c.current;
    state.TopLine = c.top;
    // Cleared by hand, since nothing is drawn here and the initial true would hide whether the
    // call set it.
    state.RedrawPage = false;
    KeepCursorInListing(state);
    EXPECT_EQ(state.CurrentLine, c.wantCurrent);
    EXPECT_EQ(state.TopLine, c.wantTop);
    EXPECT_EQ(state.RedrawPage, c.redraw);
  }
}

}  // namespace
}  // namespace kvl::test
