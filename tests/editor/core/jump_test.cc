// J: absolute and relative jumps, where the page ends up, texts that are not
// numbers, numbers beyond the listing or the 16-bit line numbers, and the
// empty listing.
#include "editor/core/jump.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

class JumpTest : public EditorFixture {
 protected:
  using Result = CommandResult;
  Result Jump(int current, int top, const std::string& keys) {
    return RunCommand(JumpToLine, current, top, keys, output);
  }
  std::string output;
};

TEST_F(JumpTest, WhereTheCursorAndThePageGo) {
  struct Case {
    int count;
    int current;
    int top;
    std::string keys;
    int wantCurrent;
    int wantTop;
  };
  const Case cases[] = {
      {100, 1, 1, "25\r", 25, 15},
      {100, 25, 15, "-5\r", 20, 10},
      {100, 1, 1, "+500\r", 100, 80},
      {100, 1, 1, "3\r", 3, 1},
      {100, 50, 40, "11\r", 11, 1},
      {100, 50, 40, "90\r", 90, 80},   // within the last page
      {15, 1, 1, "15\r", 15, 5},       // a short listing: no last-page limit
      {100, 25, 15, "+-5\r", 20, 10},
      {100, 25, 15, "++5\r", 30, 20},
      {100, 25, 15, "-30\r", 1, 1},
      {100, 25, 15, "0\r", 1, 1},
      {100, 25, 15, "12\b3\r", 13, 3},
      {100, 25, 15, "4x5\r", 45, 35},     // other keys are ignored
      {100, 25, 15, "2" + Ext(49) + "5\r", 25, 15},  // Alt-N is not the digit 1
      // Beyond the 16-bit line numbers: cut to the first or the last line.
      {100, 25, 15, "99999", 100, 80},
      {100, 25, 15, "+9999", 100, 80},
      {100, 50, 40, "-9999", 1, 1},
      {100, 50, 40, "00000", 1, 1},
      {30000, 30000, 29980, "-9999", 20001, 19991},
      {30000, 1, 1, "+9999", 10000, 9990},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " lines, line " << c.current << ", keys "
                                    << testing::PrintToString(c.keys));
    if (listing->Count != c.count) MakeFiles(c.count);
    const Result r = Jump(c.current, c.top, c.keys);
    EXPECT_EQ(r.current, c.wantCurrent);
    EXPECT_EQ(r.top, c.wantTop);
    EXPECT_EQ(r.redrawPage, c.wantTop != c.top);
    EXPECT_EQ(r.nextKey, 0);
  }
}

TEST_F(JumpTest, FifthCharacterEndsTheInput) {
  MakeFiles(100);
  const Result r = Jump(1, 1, "12345\r");
  EXPECT_EQ(r.current, 100);
  EXPECT_EQ(r.nextKey, 13);  // the Enter was not needed and is left
}

TEST_F(JumpTest, NotANumberAsksAgain) {
  MakeFiles(100);
  for (const std::string bad : {"+", "-", "5-", "--3", "-+3", "+-", "1+2"}) {
    SCOPED_TRACE(bad);
    const Result r = Jump(25, 15, bad + "\r" + "7\r");
    EXPECT_EQ(r.current, 7);
    EXPECT_EQ(Occurrences(output, "Jump (+n, -n, n) "), 2);
    EXPECT_EQ(r.nextKey, 0);
  }
}

TEST_F(JumpTest, NothingTypedOrEscapeChangesNothing) {
  MakeFiles(100);
  for (const std::string& keys : std::vector<std::string>{"\r", kEsc, "25" + kEsc, "2\b\r", ""}) {
    SCOPED_TRACE(testing::PrintToString(keys));
    const Result r = Jump(25, 15, keys);
    EXPECT_EQ(r.current, 25);
    EXPECT_EQ(r.top, 15);
    EXPECT_FALSE(r.redrawPage);
  }
}

TEST_F(JumpTest, PromptAndPageOnTheScreen) {
  MakeFiles(100);
  Jump(1, 1, "-2");
  VtScreen prompt;
  prompt.Feed(output);
  EXPECT_EQ(prompt.RowTrimmed(24), "Jump (+n, -n, n) -2" + std::string(50, ' ') + "Esc");

  const EditorRun run = Run("J25\rQ");
  EXPECT_EQ(run.currentLine, 25);
  EXPECT_EQ(run.topLine, 15);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.Row(2).substr(0, 4), " 15 ");
  EXPECT_EQ(HighlightRow(screen), 12);
  EXPECT_EQ(screen.Row(12).substr(0, 14), " 25*F00025.ZIP");
  EXPECT_EQ(Occurrences(screen.Dump(), "*"), 1);

  // A jump on the same page moves only the highlight.
  const EditorRun near = Run("J5\rQ");
  VtScreen same;
  same.Feed(near.output);
  EXPECT_EQ(HighlightRow(same), 6);
  EXPECT_EQ(Occurrences(near.output, "F00005.ZIP"), 1);  // the page was drawn once

  // A listing of 15 lines: lines 5 to 15 on rows 2 to 12, the rest blank.
  MakeFiles(15);
  VtScreen shortList;
  shortList.Feed(Run("J15\rQ").output);
  EXPECT_EQ(shortList.Row(2).substr(0, 4), "  5 ");
  EXPECT_EQ(shortList.Row(12).substr(0, 4), " 15*");
  for (int row = 13; row <= 22; ++row) EXPECT_EQ(shortList.RowTrimmed(row), "") << row;
}

TEST_F(JumpTest, EmptyListingDoesNothing) {
  NewListing(10);
  const Result r = Jump(0, 1, "5\r");
  EXPECT_EQ(output, "");
  EXPECT_EQ(r.current, 0);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.nextKey, '5');
}

}  // namespace
}  // namespace kvl::test
