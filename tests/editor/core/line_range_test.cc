// The line-range question: what each answer gives the commands, what row 24
// shows, numbers that do not fit a line number, and the empty listing.
#include "editor/core/line_range.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

TEST(ParseLineNumberTest, ReadsTheNextNumberAndMovesPastIt) {
  struct Case {
    std::string text;
    std::size_t from;
    int number;
    std::size_t after;
  };
  const Case cases[] = {
      {"5..12", 1, 5, 2},
      {"5..12", 2, 12, 6},
      {"5..12", 6, 0, 6},     // nothing follows: 0, at the end
      {"  17x", 1, 17, 5},    // leading non-digits are skipped
      {"007", 1, 7, 4},
      {"", 1, 0, 1},
      {"abc", 1, 0, 4},
      {"32767", 1, 32767, 6},
      {"32768", 1, kLineNumberTooLarge, 6},
      {"4294967301", 1, kLineNumberTooLarge, 11},  // no wrap-around to 5
      {"5,99999999999,3", 3, kLineNumberTooLarge, 14},
  };
  for (const Case& c : cases) {
    std::size_t position = c.from;
    EXPECT_EQ(ParseLineNumber(c.text, position), c.number) << c.text << " from " << c.from;
    EXPECT_EQ(position, c.after) << c.text << " from " << c.from;
  }
}

class LineRangeTest : public EditorFixture {
 protected:
  // Asks on a listing of `count` lines with the cursor on `current`.
  LineRange Ask(int count, int current, const std::string& keys, const std::string& verb = "Kill ",
                bool rangeOnly = false) {
    if (listing->Count != count) MakeFiles(count);
    LineRange range;
    output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = current;
          state.TopLine = std::max(1, current - 10);
          range = AskLineRange(state, verb, rangeOnly);
        },
        keys);
    return range;
  }
  std::string output;
};

TEST_F(LineRangeTest, AnswersOnAListingOfTwentyLines) {
  struct Case {
    std::string keys;
    uint8_t answer;
    int first;
    int last;
    int lineCount;
    std::string phrase;
  };
  const Case cases[] = {
      {"\r", 13, 12, 12, 1, "line 12 "},
      {"7\r", '7', 7, 7, 1, "lines 7 "},
      {"5..12\r", '5', 5, 12, 8, "lines 5..12 "},
      {"5-12\r", '5', 5, 12, 8, "lines 5..12 "},
      {"5 12\r", '5', 5, 12, 8, "lines 5..12 "},
      {"5,12\r", '5', 5, 12, 8, "lines 5..12 "},
      {"5..12..19\r", '5', 5, 12, 8, "lines 5..12 "},  // the rest is ignored
      {"5..30\r", '5', 5, 20, 16, "lines 5..20 "},     // cut to the last line
      {"20..20\r", '2', 20, 20, 1, "lines 20 "},
      {"1..32767\r", '1', 1, 20, 20, "lines 1..20 "},
      // Past the largest line number: cut to the last line as 9999 is.
      {"5..99999\r", '5', 5, 20, 16, "lines 5..20 "},
      {"1..32768\r", '1', 1, 20, 20, "lines 1..20 "},
      {"3..99999999999\r", '3', 3, 20, 18, "lines 3..20 "},
      {"07\r", '7', 7, 7, 1, "lines 7 "},   // 0 is no answer: ignored
      {"x7\r", '7', 7, 7, 1, "lines 7 "},   // nor is a letter
      {"m\r", 13, 12, 12, 1, "line 12 "},   // M only with marked entries
      {std::string("\0\x31\r", 3), 13, 12, 12, 1, "line 12 "},  // Alt-N is not the digit 1
      // Dropped: no range reaches the command.
      {kEsc, 27, 0, 0, 0, "lines "},
      {"9..5\r", 27, 0, 0, 0, "lines "},
      {"30\r", 27, 0, 0, 0, "lines "},
      {"21..25\r", 27, 0, 0, 0, "lines "},
      {"1\b\b\r", 27, 0, 0, 0, "lines "},   // the preset digit erased, nothing left
      {"1\b0..5\r", 27, 0, 0, 0, "lines "}, // a range from line 0
      {"7" + kEsc, 27, 0, 0, 0, "lines "},
      {"99999\r", 27, 0, 0, 0, "lines "},   // a first line after the last, as 30
      {"9999\r", 27, 0, 0, 0, "lines "},
      {"40000..5\r", 27, 0, 0, 0, "lines "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys " + testing::PrintToString(c.keys));
    const LineRange range = Ask(20, 12, c.keys);
    EXPECT_EQ(range.Answer, c.answer);
    EXPECT_EQ(range.First, c.first);
    EXPECT_EQ(range.Last, c.last);
    EXPECT_EQ(range.LineCount, c.lineCount);
    EXPECT_EQ(range.Phrase, c.phrase);
    EXPECT_EQ(range.ByRange, c.answer != 27);
  }
}

TEST_F(LineRangeTest, MarkedEntriesAreOfferedAndCounted) {
  MakeFiles(20);
  for (int line : {3, 8, 15}) listing->Entry(line).Marked = true;

  const LineRange marked = Ask(20, 12, "m");
  EXPECT_EQ(marked.Answer, 'M');
  EXPECT_EQ(marked.First, 1);
  EXPECT_EQ(marked.Last, 20);
  EXPECT_EQ(marked.LineCount, 3);
  EXPECT_EQ(marked.Phrase, "Marked Entries ");
  EXPECT_FALSE(marked.ByRange);
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.Row(24),
            "Kill  Marked entries or line [..line] 12                             Esc        ");

  // Enter still names the current line only; the Right key (0 and the scan
  // code of M) is no answer.
  for (const std::string& keys : {std::string("\r"), kRight + "\r"}) {
    const LineRange enter = Ask(20, 12, keys);
    EXPECT_EQ(enter.Answer, 13) << testing::PrintToString(keys);
    EXPECT_EQ(enter.LineCount, 1);
    EXPECT_TRUE(enter.ByRange);
  }

  // Marking and Sort ask for lines only: M is not offered.
  const LineRange rangeOnly = Ask(20, 12, "m\r", "Mark ", true);
  EXPECT_EQ(rangeOnly.Answer, 13);
  EXPECT_EQ(rangeOnly.First, 12);
  screen.Feed("\x1b[2J");
  screen.Feed(output);
  EXPECT_EQ(screen.Row(24).substr(0, 24), "Mark  line [..line] 12  ");
}

TEST_F(LineRangeTest, PromptShowsTheCurrentLineAsTheDefault) {
  Ask(20, 12, "");
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(24), "Kill  line [..line] 12" + std::string(47, ' ') + "Esc");
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorCol(), 21);  // on the 1 of 12
}

TEST_F(LineRangeTest, TypedDigitReplacesTheWholeDefault) {
  // Defaults of one to five digits: the cursor starts on the first digit and
  // the first typed digit wipes the rest, so the row shows what was typed.
  for (int current : {7, 12, 345, 1234, 12345}) {
    SCOPED_TRACE(current);
    MakeFiles(13000);
    LineRange range = Ask(13000, current, "");
    VtScreen before;
    before.Feed(output);
    EXPECT_EQ(before.CursorCol(), 21);
    std::string shown = std::to_string(current);
    shown.resize(6, ' ');
    EXPECT_EQ(before.Row(24).substr(20, 6), shown);

    range = Ask(13000, current, "5\r");
    EXPECT_EQ(range.First, 5);
    VtScreen after;
    after.Feed(output);
    EXPECT_EQ(after.Row(24).substr(0, 27), "Kill  line [..line] 5      ");
  }
}

TEST_F(LineRangeTest, EmptyListingAnswersEscapeAtOnce) {
  NewListing(10);
  LineRange range;
  uint8_t nextKey = 0;
  output = WithState(
      [&](EditorState& state) {
        state.CurrentLine = 0;
        range = AskLineRange(state, "Kill ", false);
        nextKey = GetKey();
      },
      "\r");
  EXPECT_EQ(range.Answer, 27);
  EXPECT_EQ(range.First, 0);
  EXPECT_EQ(range.Last, 0);
  EXPECT_EQ(range.LineCount, 0);
  EXPECT_EQ(output, "");   // nothing shown
  EXPECT_EQ(nextKey, 13);  // and no key read
}

TEST_F(LineRangeTest, CallerGoneEndsTheQuestion) {
  for (const std::string keys : {"", "x", "5..", "1\b"}) {
    const LineRange range = Ask(20, 12, keys);
    EXPECT_EQ(range.Answer, 27) << keys;
    EXPECT_EQ(range.LineCount, 0) << keys;
  }
}

}  // namespace
}  // namespace kvl::test
