// E and O: editing a comment or a description in place, overwriting one with
// another line's, the comment rules, the description widths, and what the
// screen shows afterwards.
#include "editor/commands/edit_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/settings.h"
#include "editor/core/command_bar.h"
#include "editor/core/editor_fixture.h"
#include "support/screen.h"

namespace kvl::test {
namespace {

// Ctrl-G deletes the character under the cursor and Ctrl-R goes to the end of the field. Ctrl-V
// switches a field opened in overwrite mode to inserting, so that a letter typed next pushes the
// rest to the right.
const std::string kCtrlG = "\x07", kCtrlR = "\x12", kCtrlV = "\x16";

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Keys that empty the field (Ctrl-G on position 1 as often as needed).
std::string Erase(std::size_t length) { return Repeat(kCtrlG, static_cast<int>(length)); }

// The letters repeat in a cycle of 26, so an expected text shows exactly where it was cut or
// shifted: Letters(80).substr(1, 59) starts with b, not a.
std::string Letters(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

class EditEntryTest : public EditorFixture {
 protected:
  // Runs a command with the cursor on `line`.
  std::string RunOn(void (*command)(EditorState&), int line, const std::string& keys, int top = 1) {
    // The line and the top of the page are set directly, without cursor keys, so the returned
    // output holds only what the command itself drew.
    return WithState(
        [&](EditorState& state) {
          state.CurrentLine = line;
          state.TopLine = top;
          command(state);
        },
        keys);
  }
};

TEST_F(EditEntryTest, EditedCommentsStayComments) {
  struct Case {
    const char* what;
    std::string text;
    std::string keys;
    std::string expected;
  };
  // Both texts are 100 characters long, the second counting the four of its colour code. The plain
  // one is cut to 79 and the coloured one stays whole, so the cut depends on the escape code and
  // not on the length alone.
  const std::string long100 = "-" + Letters(99);
  const std::string colours100 = "\x1b[1m" + Letters(96);
  // Erase(4) removes exactly the four characters of " Old"; cases without it press Enter on the
  // untouched text. The blank is put in front before the cut: Letters(79) grows to 80 characters
  // and is cut to 79, which leaves the blank and Letters(78).
  const std::vector<Case> cases = {
      {"a letter gets a blank in front", " Old", Erase(4) + "New text", " New text"},
      {"a leading blank is not doubled", " Old", "", " Old"},
      {"a minus stays first", " Old", Erase(4) + "-divider-", "-divider-"},
      {"per cent", " Old", Erase(4) + "%note", "%note"},
      {"at sign", " Old", Erase(4) + "@X", "@X"},
      {"a typed escape character", " Old", Erase(4) + "~[1mBright", "\x1b[1mBright"},
      {"a digit gets a blank", " Old", Erase(4) + "1 file", " 1 file"},
      {"an empty comment stays empty", " Old", Erase(4), ""},
      {"a long comment is cut though nothing was typed", long100, "", long100.substr(0, 79)},
      {"colour codes keep a long comment whole", colours100, "", colours100},
      {"80 characters after the blank is put in front", Letters(79), "", " " + Letters(78)},
      {"79 characters stay", "-" + Letters(78), "", "-" + Letters(78)},
      {"a comment of 128 is taken as 127 and cut to 79", "-" + Letters(127), "",
       "-" + Letters(78)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewListing(10);
    Add(CommentLine(c.text));
    RunOn(EditEntry, 1, c.keys + kEnterKey);
    EXPECT_EQ(listing->Entry(1).Text, c.expected);
    EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Comment);
    // Enter alone already counts as a change, even when the text comes out as it went in.
    EXPECT_TRUE(listing->Changed);
  }
}

TEST_F(EditEntryTest, DescriptionWidths) {
  struct Case {
    bool showDate;
    bool longDesc;
    EntryKind kind;
    std::size_t width;
  };
  // With short descriptions the date column costs 11 characters, 59 against 48. With long
  // descriptions the width is 79 whether the date shows or not, and a missing file has the same
  // width as a present one.
  const std::vector<Case> cases = {
      {false, false, EntryKind::Present, 59}, {true, false, EntryKind::Present, 48},
      {false, true, EntryKind::Present, 79},  {true, true, EntryKind::Present, 79},
      {false, false, EntryKind::Missing, 59}, {true, false, EntryKind::Missing, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SHOW DATE " << c.showDate << " long " << c.longDesc);
    // Each case starts from default settings, so that no switch of the case before it carries
    // over.
    settings = Settings{};
    settings.ShowDate = c.showDate;
    settings.LongDesc = c.longDesc;
    settings.EditInsert = true;
    EXPECT_EQ(DescriptionFieldWidth(), static_cast<int>(c.width));
    NewListing(10);
    Add(FileLine(c.kind, "FILE.ZIP", 100, ""));
    // 90 letters are more than the widest field of 79 takes, so every case runs into its limit and
    // the surplus keys must be dropped.
    RunOn(EditEntry, 1, Letters(90) + kEnterKey);
    EXPECT_EQ(listing->Entry(1).Description, Letters(c.width));
    EXPECT_TRUE(listing->Changed);
  }
  {
    // A description loaded longer than the field: left as it was, it keeps
    // its whole text; once edited, it is cut to the field.
    settings = Settings{};
    NewListing(10);
    Add(FileLine(EntryKind::Present, "FILE.ZIP", 100, Letters(80)));
    // The 80 characters are longer than the default field of 59, yet Enter alone must not shorten
    // them: the cut depends on the text having been altered.
    RunOn(EditEntry, 1, kEnterKey);
    EXPECT_EQ(listing->Entry(1).Description, Letters(80));
    EXPECT_TRUE(listing->Changed);
    // Deleting a character and typing it again leaves the text as it was.
    RunOn(EditEntry, 1, kCtrlG + kCtrlV + "a" + kEnterKey);
    EXPECT_EQ(listing->Entry(1).Description, Letters(80));
    // Now the text really differs, so it is cut. The last expected character is the 60th of the
    // original, which shows that the deletion works on the longer text and the cut to 59 comes
    // after it.
    RunOn(EditEntry, 1, kCtrlG + kEnterKey);
    EXPECT_EQ(listing->Entry(1).Description, Letters(80).substr(1, 59));
  }
}

TEST_F(EditEntryTest, EditingADescriptionRedrawsItsRow) {
  MakeFiles(40);
  listing->Entry(25).Description = "Old words";
  settings.Colors[Special] = {14, 1};
  // The field opens in overwrite mode, so Ctrl-R first moves behind "Old words"; without it the
  // typed text would replace the old words.
  const std::string out = RunOn(EditEntry, 25, kCtrlR + " and new" + kEnterKey, 20);
  EXPECT_EQ(listing->Entry(25).Description, "Old words and new");
  EXPECT_EQ(listing->Entry(25).Name, GeneratedName(25));
  VtScreen screen;
  screen.Feed(out);
  // Line 25 on row 25 - 20 + 2; the numbers are not the command's to draw.
  EXPECT_EQ(screen.RowTrimmed(7), "    F00025.ZIP       250 Old words and new");
  EXPECT_EQ(screen.RowTrimmed(23), " pgUp pgDn Prev Next  Move Kill Jump Find Insert  reGen  dosCmd  Sort ? Quit");
  EXPECT_EQ(screen.RowTrimmed(24), "Old words and new");
  // The screen was fed the command's output alone, so blank rows beside row 7 prove that one entry
  // was redrawn and not the page.
  for (int row : {2, 6, 8, 22}) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
}

TEST_F(EditEntryTest, EditingInTheEditorRun) {
  NewListing(10);
  Add(CommentLine(" Uploads of the week"));
  Add(FileLine(EntryKind::Present, "README.TXT", 1234, "Read this first"));
  Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "Went away"));
  Add(FileLine(EntryKind::Orphan, "NEW.ARC", 99, "Orphan"));
  // E on the comment: the cursor is at its start, overwrite mode.
  const EditorRun run = Run("E" + Erase(30) + "Weekly" + kEnterKey + "NE" + kCtrlR + "!" + kEnterKey +
                            "NE" + Erase(20) + "Lost" + kEnterKey + "Q");
  // The Q typed last ended the editor. Had a field taken too many or too few keys, the rest would
  // have been read as other commands. Erase(30) is longer than the 20 characters of the comment,
  // and the surplus deletions on the empty field do nothing.
  EXPECT_FALSE(run.callerGone);
  EXPECT_EQ(listing->Entry(1).Text, " Weekly");
  EXPECT_EQ(listing->Entry(2).Description, "Read this first!");
  EXPECT_EQ(listing->Entry(3).Description, "Lost");
  EXPECT_TRUE(listing->Changed);
  VtScreen screen;
  screen.Feed(run.output);
  ExpectRows(screen, 2,
             {"  1  Weekly", "  2 README.TXT      1234 Read this first!", "  3*GONE.ZIP     Missing Lost",
              "  4 NEW.ARC           99 Orphan"});
  // RowTrimmed drops trailing blanks, so the bar is compared only as far as the end of "Quit", its
  // 76th character.
  EXPECT_EQ(screen.RowTrimmed(23), CommandBar().substr(0, 76));
}

TEST_F(EditEntryTest, WideLineNumbersMoveTheRedrawnEntry) {
  MakeFiles(1200);
  // The generated file entry is replaced by a comment in its slot, so the listing keeps 1200 lines
  // and its four-digit line numbers.
  listing->Slots[1100] = CommentLine(" old");
  const std::string out = RunOn(EditEntry, 1100, Erase(4) + "New" + kEnterKey, 1090);
  EXPECT_EQ(listing->Entry(1100).Text, " New");
  VtScreen screen;
  screen.Feed(out);
  EXPECT_EQ(screen.RowTrimmed(12), "      New");  // entries start in column 6
}

TEST_F(EditEntryTest, OrphansAndEmptyListings) {
  {
    // E on an orphan edits nothing but counts as a change; O does nothing.
    NewListing(10);
    Add(FileLine(EntryKind::Orphan, "NEW.ARC", 99, "Orphan"));
    // No keys are supplied, and the empty output shows that the command returns before it draws
    // its prompt.
    std::string out = RunOn(OverwriteDescription, 1, "");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(listing->Changed);
    out = RunOn(EditEntry, 1, "");
    // No "Mode" in the output means that the edit field was never opened for the orphan, although
    // the listing is marked as changed.
    EXPECT_EQ(out.find("Mode"), std::string::npos);
    EXPECT_EQ(listing->Entry(1).Description, "Orphan");
    EXPECT_TRUE(listing->Changed);
  }
  {
    // An empty listing: neither command reads an entry or draws anything.
    NewListing(10);
    std::string out = WithState([](EditorState& state) {
      state.CurrentLine = 0;
      EditEntry(state);
      OverwriteDescription(state);
    });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(listing->Changed);
  }
}

TEST_F(EditEntryTest, OverwriteTakesTheOtherLinesText) {
  struct Case {
    const char* what;
    // Functions rather than entries, because a unique_ptr cannot be copied out of the initializer
    // list. Each call also makes a fresh entry, which lets the source be built again for
    // comparison.
    std::unique_ptr<FileEntry> (*target)();
    std::unique_ptr<FileEntry> (*source)();
    std::string expected;  // Description of a file, Text of a comment
  };
  // A text copied to a comment follows the same rules as a typed one: a letter gets a blank, a
  // minus does not, and 79 characters is the limit. A text copied to a description loses its
  // leading blanks, and a long one is expected to leave 53 letters here.
  const std::vector<Case> cases = {
      {"comment of blanks and a word to a description",
       [] { return FileLine(EntryKind::Present, "A.ZIP", 1, "old"); },
       [] { return CommentLine("   word"); }, "word"},
      {"description with a letter to a comment", [] { return CommentLine(" old"); },
       [] { return FileLine(EntryKind::Present, "B.ZIP", 1, "Letters"); }, " Letters"},
      {"description with a minus to a comment", [] { return CommentLine(" old"); },
       [] { return FileLine(EntryKind::Missing, "B.ZIP", 0, "-dash"); }, "-dash"},
      {"an orphan's description", [] { return FileLine(EntryKind::Missing, "A.ZIP", 0, "old"); },
       [] { return FileLine(EntryKind::Orphan, "NEW.ARC", 9, "Orphan"); }, "Orphan"},
      {"a long comment to a comment", [] { return CommentLine(" old"); },
       [] { return CommentLine("-" + Letters(99)); }, "-" + Letters(78)},
      {"a long comment to a description",
       [] { return FileLine(EntryKind::Present, "A.ZIP", 1, "old"); },
       [] { return CommentLine("  " + Letters(99)); }, Letters(53)},
      {"a comment of blanks empties a description",
       [] { return FileLine(EntryKind::Present, "A.ZIP", 1, "old"); },
       [] { return CommentLine("    "); }, ""},
      {"an empty description to a comment", [] { return CommentLine(" old"); },
       [] { return FileLine(EntryKind::Present, "B.ZIP", 1, ""); }, ""},
      {"an escape code to a comment", [] { return CommentLine(" old"); },
       [] { return CommentLine("\x1b[1mBright"); }, "\x1b[1mBright"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewListing(10);
    Add(c.source());
    Add(c.target());
    RunOn(OverwriteDescription, 2, "1" + kEnterKey);
    const FileEntry& entry = listing->Entry(2);
    EXPECT_EQ(entry.Kind == EntryKind::Comment ? entry.Text.str() : entry.Description.str(), c.expected);
    EXPECT_TRUE(listing->Changed);
    // The source line is not touched.
    const std::unique_ptr<FileEntry> source = c.source();
    EXPECT_EQ(listing->Entry(1).Text, source->Text);
    EXPECT_EQ(listing->Entry(1).Description, source->Description);
  }
}

TEST_F(EditEntryTest, OverwritePromptAndItsAnswers) {
  MakeFiles(30);
  settings.Colors[Special] = {14, 1};
  {
    // The prompt, then Escape: nothing changes.
    const std::string out = RunOn(OverwriteDescription, 5, kEsc);
    VtScreen screen;
    screen.Feed(out);
    EXPECT_EQ(screen.RowTrimmed(24),
              "Overwrite comment/descr with the one from line" + std::string(23, ' ') + "Esc");
    // The cell holds one of the eight basic colours, so the bright PC colour 14 is compared as 14
    // % 8 = 6.
    EXPECT_EQ(screen.At(1, 24).fg, AnsiOfPc(14 % 8));
    EXPECT_EQ(listing->Entry(5).Description, "File number 5");
    EXPECT_FALSE(listing->Changed);
  }
  {
    // The current line and lines past the end are refused; input goes on.
    const std::string out = RunOn(OverwriteDescription, 5, "5" + kEnterKey + "31" + kEnterKey + "12" + kEnterKey);
    EXPECT_EQ(listing->Entry(5).Description, "File number 12");
    EXPECT_TRUE(listing->Changed);
    VtScreen screen;
    screen.Feed(out);
    EXPECT_EQ(screen.RowTrimmed(6), "    F00005.ZIP        50 File number 12");
  }
  {
    // Escape after a refused number still ends the command.
    listing->Changed = false;
    RunOn(OverwriteDescription, 1, "1" + kEnterKey + kEsc);
    EXPECT_EQ(listing->Entry(1).Description, "File number 1");
    EXPECT_FALSE(listing->Changed);
  }
}

TEST_F(EditEntryTest, OverwriteNamesLinesOfFourAndFiveDigits) {
  MakeFiles(10050);
  // Four digits complete the number by themselves while 9999 lines fit them;
  // a listing of 10000 lines and more takes a fifth digit.
  RunOn(OverwriteDescription, 1, "10020" + kEnterKey);
  EXPECT_EQ(listing->Entry(1).Description, "File number 10020");
  MakeFiles(1200);
  RunOn(OverwriteDescription, 1, "1150");
  EXPECT_EQ(listing->Entry(1).Description, "File number 1150");
}

TEST_F(EditEntryTest, CallerGoneDuringThePrompt) {
  MakeFiles(5);
  // With no key to read, the prompt sees the caller gone and has to end without copying anything.
  RunOn(OverwriteDescription, 2, "");
  EXPECT_TRUE(CallerWentAway());
  EXPECT_FALSE(listing->Changed);
}

}  // namespace
}  // namespace kvl::test
