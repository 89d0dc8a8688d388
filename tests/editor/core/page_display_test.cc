// The editor page: rows 1, 2-22, 23 and 24, their colours, the fields of a
// file line, markers, wide line numbers and sizes, and the empty listing.
#include "editor/core/page_display.h"

#include <gtest/gtest.h>

#include "editor/core/command_bar.h"
#include "editor/core/movement.h"
#include "editor_fixture.h"

namespace kvl::test {
namespace {

// Most tests here run the editor on a listing, feed everything it sent into a VtScreen, and check
// the characters and colours left standing. Listing and settings have to be ready before Run or
// WithState is called, because the output is recorded during that call.
class PageDisplayTest : public EditorFixture {
 protected:
  // A listing of 15 lines, one of each kind first.
  void MakeMixed() {
    NewListing(100);
    Add(CommentLine(" Files uploaded this month"));
    Add(FileLine(EntryKind::Present, "README.TXT", 1234, "Read this first"));
    Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "A file that went away"));
    Add(FileLine(EntryKind::Orphan, "NEWFILE.ARC", 56789, "Orphan"));
    for (int i = 5; i <= 15; ++i) {
      Add(FileLine(EntryKind::Present, GeneratedName(i), i * 10, "File number " + std::to_string(i)));
    }
  }
  // Colour pairs that tell every role apart on the screen.
  void DistinctColors() {
    // Each pair is foreground, then background, the same order as the last two arguments of
    // ExpectPcColors.
    settings.Colors[Normal] = {7, 0};
    settings.Colors[Border] = {0, 3};
    settings.Colors[LineNumber] = {3, 0};
    settings.Colors[MarkedLineNumber] = {14, 0};
    settings.Colors[SelectedLineNumber] = {0, 7};
    settings.Colors[MarkedSelectedLineNumber] = {15, 2};
  }
};

TEST_F(PageDisplayTest, ScreenLayoutOfAShortListing) {
  MakeMixed();
  DistinctColors();
  VtScreen screen;
  // Q is the first key, yet the screen is complete: header, command bar, page, highlight and row
  // 24 are all drawn before the editor reads a key.
  screen.Feed(Run("Q").output);

  ExpectRows(screen, 1,
             {"                        C:\\BBS\\UPLOADS     New uploads",
              "  1* Files uploaded this month",
              "  2 README.TXT      1234 Read this first",
              "  3 GONE.ZIP     Missing A file that went away",
              "  4 NEWFILE.ARC    56789 Orphan",
              "  5 F00005.ZIP        50 File number 5"});
  ExpectRows(screen, 16, {" 15 F00015.ZIP       150 File number 15", "", "", "", "", "", "",
                          CommandBar(),
                          "                     Edit   or   Overwrite the comment"});
  // The bar is spelled out here because the comparison above takes its text from CommandBar()
  // itself and would follow any change made there.
  EXPECT_EQ(screen.Row(23).substr(0, 77),
            " pgUp pgDn Prev Next  Move Kill Jump Find Insert  reGen  dosCmd  Sort ? Quit ");
  EXPECT_EQ(screen.CursorCol(), 79);
  EXPECT_EQ(screen.CursorRow(), 24);

  // Rows 1, 23 and 24 are Border from edge to edge.
  for (int row : {1, 23, 24}) {
    // No text reaches column 80 on these rows. Its colour comes from clearing to the end of the
    // row, so Border has to be set before the clear.
    ExpectPcColors(screen, 1, row, 0, 3);
    ExpectPcColors(screen, 40, row, 0, 3);
    ExpectPcColors(screen, 80, row, 0, 3);
  }
  // The highlighted number, the plain numbers, the entries.
  for (int col = 1; col <= 4; ++col) {
    // With three-digit numbers the field is four columns wide, digits and then marker, and the
    // highlight covers all four. The entry after it stays Normal even on the current line, as
    // column 5 of row 2 shows below.
    ExpectPcColors(screen, col, 2, 0, 7);
    ExpectPcColors(screen, col, 3, 3, 0);
  }
  ExpectPcColors(screen, 5, 2, 7, 0);
  ExpectPcColors(screen, 20, 3, 7, 0);
  ExpectPcColors(screen, 30, 16, 7, 0);
}

TEST_F(PageDisplayTest, DefaultColoursOfTheRoles) {
  MakeMixed();
  listing->Entry(2).Marked = true;
  VtScreen screen;
  screen.Feed(Run("Q").output);
  // By default Border and SelectedLineNumber share one pair, and LineNumber and Normal share
  // another. Two roles mixed up could go unnoticed here, which is why other tests call
  // DistinctColors first.
  ExpectPcColors(screen, 1, 1, 0, 3);     // Border: black on cyan
  ExpectPcColors(screen, 2, 2, 0, 3);     // SelectedLineNumber: black on cyan
  ExpectPcColors(screen, 2, 3, 10, 0);    // MarkedLineNumber: light green on black
  ExpectPcColors(screen, 2, 4, 2, 0);     // LineNumber: green on black
  ExpectPcColors(screen, 10, 4, 2, 0);    // Normal: green on black
}

TEST_F(PageDisplayTest, FileFieldsWithAndWithoutShowDate) {
  // At 75 characters this is longer than either description field: 54 columns (26 to 79) without
  // the date, 44 columns (36 to 79) with it.
  const std::string longText =
      "Description that is long enough to pass the end of the row for sure, really";
  NewListing(100);
  Add(FileLine(EntryKind::Present, "README.TXT", 1234, longText));
  Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, longText));
  // A twelve-character name fills its field, columns 5 to 16, and the seven digits of the next
  // entry fill the size field, columns 18 to 24. One blank must remain on each side of the size.
  Add(FileLine(EntryKind::Orphan, "ABCDEFGH.ZIP", 7, "Twelve"));
  Add(FileLine(EntryKind::Present, "A.ZIP", 9999999, "Five"));

  VtScreen plain;
  plain.Feed(Run("Q").output);
  ExpectRows(plain, 2,
             {"  1*README.TXT      1234 Description that is long enough to pass the end of the",
              "  2 GONE.ZIP     Missing Description that is long enough to pass the end of the",
              "  3 ABCDEFGH.ZIP       7 Twelve",
              "  4 A.ZIP        9999999 Five"});
  EXPECT_EQ(plain.Row(2)[79], ' ');  // nothing in column 80

  settings.ShowDate = true;
  VtScreen dated;
  dated.Feed(Run("Q").output);
  ExpectRows(dated, 2,
             {"  1*README.TXT      1234 02/01/90  Description that is long enough to pass the",
              "  2 GONE.ZIP     Missing           Description that is long enough to pass the",
              "  3 ABCDEFGH.ZIP       7 02/01/90  Twelve"});
  EXPECT_EQ(dated.Row(2).substr(25, 8), "02/01/90");  // columns 26 to 33
  // Character 44 of the text is a blank, which a trimmed row would not show, so the full width is
  // compared here.
  EXPECT_EQ(dated.Row(2).substr(35, 44), longText.substr(0, 44));
  EXPECT_EQ(dated.Row(3).substr(17, 8), "Missing ");  // from column 18
  // A missing file has no date to show. Ten blanks stand in for the eight characters of the date
  // and the two after it, so that the descriptions stay in line.
  EXPECT_EQ(dated.Row(3).substr(25, 10), std::string(10, ' '));
}

TEST_F(PageDisplayTest, CommentShowsItsFirst74Characters) {
  NewListing(100);
  std::string text;
  // Running through the alphabet makes the cut visible: the 74th character has index 73, and 73 %
  // 26 = 21 gives V. One column more or less would end the row in another letter.
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  Add(CommentLine(text));
  VtScreen screen;
  screen.Feed(Run("Q").output);
  EXPECT_EQ(screen.RowTrimmed(2), "  1*" + text.substr(0, 74));  // columns 5 to 78
}

TEST_F(PageDisplayTest, WrongKindsShowWhoopsAndInvalidData) {
  NewListing(100);
  Add(FileLine(EntryKind::Transferred, "MOVED.ZIP", 10, "In the middle of a transfer"));
  // The name and the notice take the row up to column 39, which leaves 40 of the 80 x's before the
  // cut at column 79.
  Add(FileLine(EntryKind::None, "ODD.ZIP", 10, std::string(80, 'x')));
  Add(CommentLine("A comment"));
  std::string output = Run("Q").output;
  // A comment handed to DrawFileEntry.
  output += WithState([](EditorState& state) { DrawFileEntry(state, 3, 4); });
  VtScreen screen;
  // Both outputs go to one screen. DrawFileEntry writes from column 5 on, so the "  3" on row 4 is
  // still the one drawn by the run, while "A comment" has been cleared and replaced.
  screen.Feed(output);
  ExpectRows(screen, 2,
             {"  1*MOVED.ZIP     *** Invalid Data  ***In the middle of a transfer",
              "  2 ODD.ZIP       *** Invalid Data  ***" + std::string(40, 'x'),
              "  3              Whoops!!"});
  EXPECT_EQ(screen.Row(3)[79], ' ');  // cut at column 79
}

// The marker shows two independent states: blank for neither, < for marked, * for current and #
// for both. Each has its own colour role, and leaving a marked line must turn # back into < and
// not into a blank.
TEST_F(PageDisplayTest, MarkersAndTheirColours) {
  MakeMixed();
  DistinctColors();
  listing->Entry(2).Marked = true;
  listing->Entry(3).Marked = true;

  VtScreen start;
  start.Feed(Run("Q").output);
  EXPECT_EQ(start.Row(2).substr(0, 4), "  1*");
  EXPECT_EQ(start.Row(3).substr(0, 4), "  2<");
  EXPECT_EQ(start.Row(4).substr(0, 4), "  3<");
  ExpectPcColors(start, 4, 3, 14, 0);  // MarkedLineNumber

  VtScreen onMarked;
  onMarked.Feed(Run(kDown + "Q").output);
  EXPECT_EQ(onMarked.Row(2).substr(0, 4), "  1 ");
  EXPECT_EQ(onMarked.Row(3).substr(0, 4), "  2#");
  ExpectPcColors(onMarked, 2, 2, 3, 0);   // LineNumber
  ExpectPcColors(onMarked, 4, 3, 15, 2);  // MarkedSelectedLineNumber

  VtScreen movedOn;
  movedOn.Feed(Run(kDown + kDown + "Q").output);
  EXPECT_EQ(movedOn.Row(3).substr(0, 4), "  2<");
  ExpectPcColors(movedOn, 4, 3, 14, 0);
  EXPECT_EQ(movedOn.Row(4).substr(0, 4), "  3#");
  ExpectPcColors(movedOn, 4, 4, 15, 2);
}

TEST_F(PageDisplayTest, ContextLinePerKind) {
  MakeMixed();
  // MakeMixed has no entry of this kind. Four Down keys reach it, and row 24 must then offer
  // nothing.
  listing->Entry(5).Kind = EntryKind::Transferred;
  struct Case {
    std::string keys;
    std::string row24;
  };
  const Case cases[] = {
      {"", "                     Edit   or   Overwrite the comment"},
      {kDown, "   Rename   Edit/daTe/Overwrite description   View   Abandon   Kill   area#"},
      {kDown + kDown, "                   Rename     Edit/Overwrite description"},
      {kDown + kDown + kDown, "                        area#      View      Adopt"},
      {kDown + kDown + kDown + kDown, ""},
  };
  for (const Case& c : cases) {
    VtScreen screen;
    // A key that does nothing after the moves makes the loop draw row 24.
    screen.Feed(Run(c.keys + "4Q").output);
    // A Down key is two bytes in the key string, hence the division by two.
    EXPECT_EQ(screen.RowTrimmed(24), c.row24) << "after " << c.keys.size() / 2 << " Down keys";
    // The row keeps its Border background even when there is no text on it.
    ExpectPcColors(screen, 75, 24, 0, 3);
  }
}

TEST_F(PageDisplayTest, EmptyListingReadsNoEntry) {
  NewListing(100);  // Count 0: no slot holds an entry
  // With no entries CurrentLine stays 0, which is no valid entry number, so every command sent
  // here has to cope with that before it reads an entry.
  const std::string keys = kDown + kUp + kPgDn + kPgUp + kEnd + kHome + kF1 + kF2 + kF3 + kF4 +
                           kF5 + kF6 + "ndu7" + "Q";
  const EditorRun run = Run(keys);
  EXPECT_EQ(run.currentLine, 0);
  EXPECT_EQ(run.topLine, 1);
  // Q must be what ended the run. Had an earlier key taken the Q as its own input, the keys would
  // have run out, which counts as the caller having gone.
  EXPECT_FALSE(run.callerGone);
  VtScreen screen;
  screen.Feed(run.output);
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << "row " << row;
  EXPECT_EQ(screen.RowTrimmed(24),
            "                      The listing is empty:   Insert   reGen   Quit");
  EXPECT_EQ(screen.Row(23).substr(0, 77), CommandBar());
}

TEST_F(PageDisplayTest, FourDigitLineNumbersKeepTheMarkerColumn) {
  MakeFiles(1200);
  listing->Entry(1190).Marked = true;
  // 54 characters just fill the description field when line numbers have three digits.
  listing->Entry(1195).Description = std::string(54, 'd');

  VtScreen first;
  first.Feed(Run("Q").output);
  EXPECT_EQ(first.RowTrimmed(2), "   1*F00001.ZIP        10 File number 1");
  EXPECT_EQ(first.RowTrimmed(3), "   2 F00002.ZIP        20 File number 2");

  VtScreen last;
  last.Feed(Run(kEnd + "Q").output);
  EXPECT_EQ(last.RowTrimmed(2), "1180 F01180.ZIP     11800 File number 1180");
  EXPECT_EQ(last.RowTrimmed(12), "1190<F01190.ZIP     11900 File number 1190");
  EXPECT_EQ(last.RowTrimmed(22), "1200*F01200.ZIP     12000 File number 1200");
  // The marker follows the digits, so four-digit numbers put it in column 5 and five-digit numbers
  // in column 6.
  EXPECT_EQ(HighlightRow(last, 5), 22);
  // A full description is cut one character short so that the row still
  // ends at column 79.
  EXPECT_EQ(last.RowTrimmed(17), "1195 F01195.ZIP     11950 " + std::string(53, 'd'));
}

TEST_F(PageDisplayTest, FiveDigitLineNumbers) {
  MakeFiles(10000);
  listing->Entry(10000).Description = std::string(54, 'd');
  VtScreen screen;
  screen.Feed(Run(kEnd + "Q").output);
  EXPECT_EQ(screen.RowTrimmed(2), " 9980 F09980.ZIP     99800 File number 9980");
  // Each extra digit moves the name, size and description one column to the right and costs the
  // description one character: 54 with three digits, 53 with four, 52 with five. The row still
  // ends at column 79.
  EXPECT_EQ(screen.RowTrimmed(22), "10000*F10000.ZIP    100000 " + std::string(52, 'd'));
  EXPECT_EQ(HighlightRow(screen, 6), 22);
}

TEST_F(PageDisplayTest, PageIsDrawnAgainWhenTheNumberFieldWidens) {
  MakeFiles(999);
  std::string output = WithState([&](EditorState& state) {
    state.TopLine = 979;
    state.CurrentLine = 999;
    // This first drawing also clears RedrawPage, so finding it true further down proves that
    // DrawFileEntry set it.
    DrawPage(state);
    EXPECT_EQ(state.NumberWidth, 3);
    // The listing grows to 1000 lines behind the page's back.
    Add(FileLine(EntryKind::Orphan, "NEW.ZIP", 5, "Orphan"));
    state.TopLine = 980;
    DrawFileEntry(state, 1000, 22);
    EXPECT_TRUE(state.RedrawPage);
    // Redrawing the numbers alone would leave the old entries one column too far left, under the
    // wider number field. The change of width therefore has to override this flag.
    state.RedrawEntries = false;  // even a marks-only drawing redraws the entries now
    DrawPage(state);
    EXPECT_EQ(state.NumberWidth, 4);
    EXPECT_FALSE(state.RedrawPage);
  });
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(2), " 980 F00980.ZIP      9800 File number 980");
  EXPECT_EQ(screen.RowTrimmed(22), "1000 NEW.ZIP            5 Orphan");
}

TEST(SizeTextTest, LargeSizesFitTheSevenColumns) {
  struct Case {
    int64_t size;
    const char* text;
  };
  // The smallest unit that fits seven characters is used, rounded to the nearest. 10,000,000 /
  // 1024 = 9765.6 gives 9766K. 1,023,999,999 would round to 1000000K, eight characters, so it
  // moves on to 977M. For INT64_MAX, adding half a unit before dividing would overflow.
  const Case cases[] = {
      {0, "0"},
      {9'999'999, "9999999"},
      {10'000'000, "9766K"},
      {12'345'678, "12056K"},
      {999'999LL * 1024, "999999K"},
      {1'023'999'999, "977M"},
      {5LL * 1024 * 1024 * 1024, "5120M"},
      {2LL * 1024 * 1024 * 1024 * 1024, "2048G"},
      {INT64_MAX, "8192P"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeText(c.size), c.text) << c.size;
    EXPECT_LE(SizeText(c.size).size(), 7u);
  }
}

TEST_F(PageDisplayTest, LargeSizeOnThePage) {
  NewListing(100);
  Add(FileLine(EntryKind::Present, "BIG.ISO", 12'345'678, "A big file"));
  Add(FileLine(EntryKind::Orphan, "HUGE.IMG", 5LL * 1024 * 1024 * 1024, "Orphan"));
  VtScreen screen;
  screen.Feed(Run("Q").output);
  EXPECT_EQ(screen.RowTrimmed(2), "  1*BIG.ISO       12056K A big file");
  EXPECT_EQ(screen.RowTrimmed(3), "  2 HUGE.IMG       5120M Orphan");
}

TEST_F(PageDisplayTest, ColourCodesGoOutAndControlBytesAreShownAsDots) {
  NewListing(100);
  // A description and a comment coloured with ANSI codes, as BBS catalogues
  // carry them; a tab and a backspace that would push the row about, a bell,
  // an answerback request, the shifts to another character set.
  Add(FileLine(EntryKind::Present, "ANSI.ZIP", 10, "Hi \x1b[31mred\x1b[0m text"));
  // This comment never resets its colour, so the drawing has to end it; otherwise the bold yellow
  // would run on into the rows below.
  Add(CommentLine("\x1b[1;33m Yellow header"));
  // The literal is split because a hex escape takes in every hex digit that follows: \x07 directly
  // before "bell" would read the b and the e as part of the number.
  Add(CommentLine("Tab\there\bBS\x0b\x0c\x07" "bell\x01"));
  Add(FileLine(EntryKind::Present, "ENQ.ZIP", 1, "ask\x05" "back \x0eSO\x0fSI \x7f" "del"));
  // Every control byte but ESC, in a comment and in a description.
  std::string controls;
  // Codes 1 to 31 without ESC make 30 characters, hence the 30 dots expected on rows 6 and 7.
  for (char c = 1; c < 32; ++c) {
    if (c != '\x1b') controls += c;
  }
  Add(CommentLine("<" + controls + ">"));
  Add(FileLine(EntryKind::Present, "ALL.ZIP", 2, "<" + controls + ">"));
  const std::string output = Run("Q").output;
  EXPECT_NE(output.find("Hi \x1b[31mred\x1b[0m text"), std::string::npos);
  EXPECT_NE(output.find("\x1b[1;33m Yellow header"), std::string::npos);
  // The byte stream: dots where the entries held control bytes, and none of
  // the entries' control bytes (the screen's own codes are ESC sequences,
  // CR LF and nothing else here).
  EXPECT_NE(output.find("Tab.here.BS...bell."), std::string::npos);
  EXPECT_NE(output.find("ask.back .SO.SI .del"), std::string::npos);
  for (char c : controls + "\x7f") {
    if (c == '\r' || c == '\n') continue;
    // The search covers the whole output, so the codes that draw the screen may not contain these
    // bytes either. The cast makes a failure print the byte's number and not the raw control
    // character.
    EXPECT_EQ(output.find(c), std::string::npos) << static_cast<int>(c);
  }
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(2), "  1*ANSI.ZIP          10 Hi red text");
  // The description starts at column 26, so "red" starts at 29. The cell holds the ANSI number,
  // where 1 is red, unlike the PC numbers that ExpectPcColors takes.
  EXPECT_EQ(screen.At(29, 2).fg, 1);  // "red" in red
  EXPECT_EQ(screen.RowTrimmed(3), "  2  Yellow header");
  EXPECT_TRUE(screen.At(6, 3).bold);
  EXPECT_EQ(screen.RowTrimmed(4), "  3 Tab.here.BS...bell.");
  EXPECT_EQ(screen.RowTrimmed(5), "  4 ENQ.ZIP            1 ask.back .SO.SI .del");
  EXPECT_EQ(screen.RowTrimmed(6), "  5 <" + std::string(30, '.') + ">");
  EXPECT_EQ(screen.RowTrimmed(7), "  6 ALL.ZIP            2 <" + std::string(30, '.') + ">");
  // Six entries fill rows 2 to 7. Text here would mean that a line feed or vertical tab from an
  // entry had got through and moved the output down.
  EXPECT_EQ(screen.RowTrimmed(8), "");
  // The colours end with the entry: the next row and row 24 have their own.
  ExpectPcColors(screen, 2, 4, 2, 0);
  ExpectPcColors(screen, 75, 24, 0, 3);
  EXPECT_EQ(screen.Row(23).substr(0, 77), CommandBar());
}

TEST_F(PageDisplayTest, OpenPromptLine) {
  MakeFiles(3);
  // The run leaves row 24 filled with the choices for the current line, so the 69 blanks checked
  // below show that the prompt clears it first. The cursor then has to return from "Esc" to column
  // 1, where the prompt begins.
  std::string output = Run("Q").output;
  output += WithState([](EditorState&) { OpenPromptLine(); });
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.Row(24).substr(0, 72), std::string(69, ' ') + "Esc");
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CursorRow(), 24);
}

TEST_F(PageDisplayTest, CursorDrawingFollowsCursorHidden) {
  MakeFiles(30);
  const std::string output = WithState([](EditorState& state) {
    DrawPage(state);
    // DrawPage writes every number without the highlight, so the flag is still true after it, and
    // the highlight appears only once ShowCursor is called.
    EXPECT_TRUE(state.CursorHidden);
    ShowCursor(state);
    EXPECT_FALSE(state.CursorHidden);
    HideCursor(state);
    EXPECT_TRUE(state.CursorHidden);
  });
  // Shown once and hidden once; a second call of either draws nothing.
  const std::string twice = WithState([](EditorState& state) {
    DrawPage(state);
    ShowCursor(state);
    ShowCursor(state);
    HideCursor(state);
    HideCursor(state);
  });
  // Both calls work on the same unchanged listing with a fresh state, so the page bytes are equal
  // and any difference would come from the repeated ShowCursor or HideCursor.
  EXPECT_EQ(output, twice);
}

}  // namespace
}  // namespace kvl::test
