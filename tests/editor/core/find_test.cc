// Find: expanded names and patterns, text against pattern search, F and Enter
// going on from the last match, NOT FOUND and the restart on line 2, the
// page and row 22 after a match, the memory across areas, empty texts and
// empty listings.
#include "editor/core/find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/command_bar.h"
#include "editor/dispatch/editor.h"
#include "editor/core/page_display.h"
#include "editor_fixture.h"

namespace kvl::test {
namespace {

const std::string kCtrlG = "\x07";  // deletes the character under the cursor

// The command bar as a trimmed screen row shows it.
std::string TrimmedBar() {
  std::string bar = CommandBar();
  while (!bar.empty() && bar.back() == ' ') bar.pop_back();
  return bar;
}

class FindTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ResetFindMemory();
  }
  void TearDown() override {
    ResetFindMemory();
    EditorFixture::TearDown();
  }

  // Names chosen for the pattern cases, a comment that holds pattern
  // characters and the word zip, and a missing file.
  void MakeNames() {
    NewListing(100);
    Add(CommentLine(" Archives: *.ZIP files, zip them all"));     // 1
    Add(FileLine(EntryKind::Present, "README.ZIP", 100, "Docs"));  // 2
    Add(FileLine(EntryKind::Present, "README.ARC", 100, "Docs"));  // 3
    Add(FileLine(EntryKind::Present, "READ", 100, "No extension"));         // 4
    Add(FileLine(EntryKind::Present, "READMEXX", 100, "No extension"));     // 5
    Add(FileLine(EntryKind::Orphan, "READ.ME", 100, "Orphan"));             // 6
    Add(FileLine(EntryKind::Present, "README.TXT", 100, "Plain text"));     // 7
    Add(FileLine(EntryKind::Missing, "FILE.ZIP", 0, "Gone away"));          // 8
    Add(FileLine(EntryKind::Present, "FILE1.ZIP", 100, "First"));           // 9
    Add(FileLine(EntryKind::Present, "FILE12.ZIP", 100, "Twelfth"));        // 10
    Add(FileLine(EntryKind::Present, "NOTES.DOC", 100, "Zipped notes"));    // 11
  }

  // Every line FindFrom stops on, each search starting after the last.
  std::vector<int> AllMatches(const std::string& text) {
    std::vector<int> lines;
    EditorState state(*listing, areas);
    for (int line = 1;; ++line) {
      FindFrom(state, text, line);
      if (line == -1) break;
      lines.push_back(line);
      if (line >= listing->Count) break;
    }
    return lines;
  }

  // Runs FindEntry alone on a state whose page starts at top, with keys for
  // the field (and the key wait of NOT FOUND).
  struct FindRun {
    std::string output;
    int currentLine = 0;
    int topLine = 0;
    bool redrawPage = false;
  };
  FindRun FindOnce(const std::string& keys, int current = 1, int top = 1) {
    FindRun run;
    run.output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = current;
          state.TopLine = top;
          state.RedrawPage = false;
          FindEntry(state);
          run.currentLine = state.CurrentLine;
          run.topLine = state.TopLine;
          run.redrawPage = state.RedrawPage;
        },
        keys);
    return run;
  }
};

TEST_F(FindTest, ExpandedNamesAndPatterns) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"README.TXT", "README  .TXT"}, {"READ", "READ    .   "},    {"ABCDEFGH.ZIP", "ABCDEFGH.ZIP"},
      {"A.B", "A       .B  "},        {"READ*.DOC", "READ????.DOC"}, {"*.ZIP", "????????.ZIP"},
      {"FILE.*", "FILE    .???"},       {"*.*", "????????.???"},   {"*", "????????.   "},
      {"A*B.TXT", "A?B     .TXT"},      {"FILE?.ZIP", "FILE?   .ZIP"}, {"READ*", "READ????.   "},
      {"", "        .   "},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.in), c.out) << c.in;
}

TEST_F(FindTest, PatternsMatchNamesOfFileEntriesOnly) {
  MakeNames();
  struct Case {
    const char* text;
    std::vector<int> lines;
  };
  const Case cases[] = {
      // The comment holds "*.ZIP" as text, yet a pattern never matches it.
      {"*.ZIP", {2, 8, 9, 10}},
      {"*.zip", {2, 8, 9, 10}},
      // Without a point a pattern matches only names without an extension.
      {"READ*", {4, 5}},
      {"READ*.*", {2, 3, 4, 5, 6, 7}},
      {"FILE?.ZIP", {8, 9}},
      {"README.?R?", {3}},
      {"*", {4, 5}},
      {"?EAD.ME", {6}},
      // A plain text is found in comments, descriptions and names, any case.
      {"zip", {1, 2, 8, 9, 10, 11}},
      {"extension", {4, 5}},
      {"nothing like it", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllMatches(c.text), c.lines) << c.text;
}

TEST_F(FindTest, FindFromKeepsInsideTheListing) {
  MakeNames();
  EditorState state(*listing, areas);
  int line = -5;  // below 1: from line 1
  FindFrom(state, "DOCS", line);
  EXPECT_EQ(line, 2);
  line = 11;  // the last line itself is tested
  FindFrom(state, "NOTES", line);
  EXPECT_EQ(line, 11);
  line = 12;  // past the end (a line kept from a longer listing)
  FindFrom(state, "NOTES", line);
  EXPECT_EQ(line, -1);
  line = 3;  // forward only, no wrap to line 1
  FindFrom(state, "ARCHIVES", line);
  EXPECT_EQ(line, -1);

  // An empty listing: no entry is there to read (its slots are empty).
  NewListing(10);
  EditorState empty(*listing, areas);
  line = 1;
  FindFrom(empty, "ZIP", line);
  EXPECT_EQ(line, -1);
}

TEST_F(FindTest, FAndEnterFindsTheNextMatch) {
  MakeFiles(40);
  listing->Entry(7).Description = "Game archive";
  listing->Entry(18).Description = "another GAME";
  listing->Entry(3).Marked = true;
  // F, the text, Enter; then F and Enter twice with the text unchanged.
  EditorRun first = Run("Fgame\rQ");
  EXPECT_EQ(first.currentLine, 7);
  EXPECT_EQ(FindText(), "game");
  EXPECT_EQ(FindLine(), 7);
  EditorRun again = Run("F\rQ");  // the memory outlives the editing run
  EXPECT_EQ(again.currentLine, 18);
  EXPECT_EQ(FindLine(), 18);
  // Find neither reads nor changes the marks.
  for (int line = 1; line <= listing->Count; ++line) EXPECT_EQ(listing->Entry(line).Marked, line == 3);
}

TEST_F(FindTest, NotFoundThenTheSameTextStartsOnLineTwo) {
  MakeFiles(30);
  listing->Entry(1).Description = "Game one";
  listing->Entry(5).Description = "Game five";
  FindRun found = FindOnce("GAME\r");
  EXPECT_EQ(found.currentLine, 1);
  found = FindOnce("\r");
  EXPECT_EQ(found.currentLine, 5);

  // No match after line 5: the message, one key, nothing moves.
  FindRun missed = FindOnce("\r ", 5);
  EXPECT_EQ(missed.currentLine, 5);
  EXPECT_EQ(missed.topLine, 1);
  EXPECT_EQ(FindLine(), 1);
  VtScreen screen;
  screen.Feed(missed.output);
  EXPECT_EQ(screen.RowTrimmed(24), "GAME NOT FOUND         press any key...");
  ExpectPcColors(screen, 1, 24, 3, 0);  // Special
  EXPECT_EQ(screen.RowTrimmed(23), TrimmedBar());
  EXPECT_EQ(screen.RowTrimmed(22), " 21 F00021.ZIP       210 File number 21");

  // The same text again searches from line 2: line 1 is skipped.
  found = FindOnce("\r");
  EXPECT_EQ(found.currentLine, 5);
  // A changed text searches from line 1: " o" typed after GAME finds
  // "Game one" there.
  found = FindOnce(kEnd + " o\r", 5);
  EXPECT_EQ(FindText(), "GAME o");
  EXPECT_EQ(found.currentLine, 1);
}

TEST_F(FindTest, NotFoundLineStaysOnRow24) {
  MakeFiles(5);
  const std::string longText(78, 'x');
  FindRun missed = FindOnce(longText + "\r ");
  EXPECT_EQ(missed.currentLine, 1);
  VtScreen screen;
  screen.Feed(missed.output);
  EXPECT_EQ(screen.RowTrimmed(24), std::string(43, 'x') + " NOT FOUND         press any key...");
  EXPECT_EQ(screen.RowTrimmed(25), "");
  EXPECT_EQ(FindText(), longText);  // the text itself is kept whole

  // An escape character typed as "~" is searched for as escape but shown as
  // the "~" it was typed as.
  ResetFindMemory();
  missed = FindOnce("a~b\r ");
  EXPECT_EQ(FindText(), "a\x1b" "b");
  VtScreen escScreen;
  escScreen.Feed(missed.output);
  EXPECT_EQ(escScreen.RowTrimmed(24), "a~b NOT FOUND         press any key...");
}

TEST_F(FindTest, Row22AfterAMissAndForAnEntryOfAnUnknownKind) {
  MakeFiles(30);
  settings.Colors[SelectedLineNumber] = {0, 7};
  settings.Colors[Error] = {15, 4};
  // No match with the cursor on row 22: the row comes back highlighted.
  FindRun missed = FindOnce("NOTHING\r ", 21);
  EXPECT_EQ(missed.currentLine, 21);
  VtScreen screen;
  screen.Feed(missed.output);
  EXPECT_EQ(screen.RowTrimmed(22), " 21*F00021.ZIP       210 File number 21");
  ExpectPcColors(screen, 1, 22, 0, 7);

  // An entry of no loaded kind on row 22 is not drawn as an entry.
  listing->Entry(21).Kind = EntryKind::Transferred;
  missed = FindOnce("\r ", 5);
  VtScreen odd;
  odd.Feed(missed.output);
  EXPECT_EQ(odd.RowTrimmed(22), " *** invalid data ***");
  ExpectPcColors(odd, 2, 22, 15, 4);
}

TEST_F(FindTest, MatchOnRow22IsDrawnAgainWithTheHighlight) {
  MakeFiles(40);
  settings.Colors[SelectedLineNumber] = {0, 7};
  EditorRun run = Run("FF00021\rQ");
  EXPECT_EQ(run.currentLine, 21);
  EXPECT_EQ(run.topLine, 1);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(22), " 21*F00021.ZIP       210 File number 21");
  ExpectPcColors(screen, 1, 22, 0, 7);
  EXPECT_EQ(HighlightRow(screen), 22);
  EXPECT_EQ(screen.RowTrimmed(23), TrimmedBar());
}

TEST_F(FindTest, MatchElsewhereOnThePagePutsRow22Back) {
  MakeFiles(40);
  FindRun run = FindOnce("F00009\r");
  EXPECT_EQ(run.currentLine, 9);
  EXPECT_FALSE(run.redrawPage);  // the page stays where it is
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(22), " 21 F00021.ZIP       210 File number 21");
  EXPECT_EQ(screen.RowTrimmed(23), TrimmedBar());

  // A short listing: row 22 had no line and is cleared.
  MakeFiles(5);
  run = FindOnce("F00003\r");
  EXPECT_EQ(run.currentLine, 3);
  VtScreen shortScreen;
  shortScreen.Feed(run.output);
  EXPECT_EQ(shortScreen.RowTrimmed(22), "");
}

TEST_F(FindTest, FoundLinesOffThePageMoveIt) {
  MakeFiles(100);
  struct Case {
    const char* keys;
    int current;
    int top;
  };
  const Case cases[] = {
      {"FF00050\rQ", 50, 50},                           // below: first row
      {"FF00095\rQ", 95, 80},                           // within the last page: shown whole
      {"FF00022\rQ", 22, 22},                           // just below row 22
  };
  for (const Case& c : cases) {
    ResetFindMemory();
    EditorRun run = Run(c.keys);
    EXPECT_EQ(run.currentLine, c.current) << c.keys;
    EXPECT_EQ(run.topLine, c.top) << c.keys;
  }
  // Above the page: End shows lines 80 to 100, line 10 becomes the first row.
  ResetFindMemory();
  EditorRun above = Run(kEnd + "FF00010\rQ");
  EXPECT_EQ(above.currentLine, 10);
  EXPECT_EQ(above.topLine, 10);
}

TEST_F(FindTest, TheSameTextInAShorterListingStartsAtItsLastLine) {
  MakeFiles(60);
  EXPECT_EQ(Run("FFILE NUMBER 5\rQ").currentLine, 5);
  EXPECT_EQ(Run("F\rQ").currentLine, 50);
  // Another area of 12 lines: the search goes on from line 51, cut to 12.
  MakeFiles(12);
  listing->Entry(12).Description = "File number 5 again";
  EXPECT_EQ(Run("F\rQ").currentLine, 12);
}

TEST_F(FindTest, AMatchOnTheLastLineIsFoundOnceThenNotFound) {
  MakeFiles(30);
  listing->Entry(30).Description = "Last game";
  EXPECT_EQ(FindOnce("GAME\r").currentLine, 30);
  // Nothing lies after the last line: the same text again is not found.
  FindRun missed = FindOnce("\r ", 30, 10);
  EXPECT_EQ(Occurrences(missed.output, "NOT FOUND"), 1);
  EXPECT_EQ(missed.currentLine, 30);
  EXPECT_EQ(FindLine(), 1);
  // And then the search starts again on line 2, finding line 30 once more.
  EXPECT_EQ(FindOnce("\r").currentLine, 30);
}

TEST_F(FindTest, EmptyTextSearchesNothing) {
  MakeFiles(30);
  listing->Entry(1).Description = "Game";
  FindOnce("GAME\r");
  // Ctrl-G four times empties the field.
  FindRun run = FindOnce(kCtrlG + kCtrlG + kCtrlG + kCtrlG + "\r", 4);
  EXPECT_EQ(FindText(), "");
  EXPECT_EQ(run.currentLine, 4);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(22), " 21 F00021.ZIP       210 File number 21");
  EXPECT_EQ(screen.RowTrimmed(23), TrimmedBar());
  EXPECT_EQ(Occurrences(run.output, "NOT FOUND"), 0);
}

TEST_F(FindTest, EmptyListingReadsNoEntry) {
  MakeFiles(30);
  listing->Entry(5).Description = "Game five";
  listing->Entry(9).Description = "Game nine";
  EXPECT_EQ(FindOnce("GAME\r").currentLine, 5);

  NewListing(10);  // Count 0: every slot empty, so a read would fail
  FindRun run = FindOnce("\r", 0);
  EXPECT_EQ(run.currentLine, 0);
  EXPECT_EQ(FindText(), "GAME");
  EXPECT_EQ(FindLine(), 5);  // the same text: the line is kept for the next listing
  EXPECT_EQ(Occurrences(run.output, "NOT FOUND"), 0);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(22), "");  // the prompt row is cleared
  EXPECT_EQ(screen.RowTrimmed(23), TrimmedBar());

  // In the editor loop too; a changed text goes back to line 1.
  EditorRun loop = Run("F" + kEnd + "S\rQ");
  EXPECT_FALSE(loop.callerGone);
  EXPECT_EQ(loop.currentLine, 0);
  EXPECT_EQ(FindText(), "GAMES");
  EXPECT_EQ(FindLine(), 1);

  // Back in a listing, the kept line goes on after line 5.
  MakeFiles(30);
  listing->Entry(5).Description = "Game five";
  listing->Entry(9).Description = "Game nine";
  ResetFindMemory();
  EXPECT_EQ(FindOnce("GAME\r").currentLine, 5);
  NewListing(10);
  FindOnce("\r", 0);
  MakeFiles(30);
  listing->Entry(5).Description = "Game five";
  listing->Entry(9).Description = "Game nine";
  EXPECT_EQ(FindOnce("\r").currentLine, 9);
}

}  // namespace
}  // namespace kvl::test
