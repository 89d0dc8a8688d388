// I, Ins, 0: a new empty comment line before or after the current line, where
// the page goes, the full listing, and the empty listing.
#include "editor/core/insert.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

class InsertTest : public EditorFixture {
 protected:
  using Result = CommandResult;
  Result Insert(int current, int top, const std::string& keys) {
    return RunCommand(InsertEntry, current, top, keys, output);
  }
  // The names of the lines, "-" for a comment.
  std::string Names() const {
    std::string names;
    for (int line = 1; line <= listing->Count; ++line) {
      const FileEntry& entry = listing->Entry(line);
      names += entry.Kind == EntryKind::Comment ? std::string("-") : entry.Name.str().substr(4, 2);
      names += " ";
    }
    return names;
  }
  std::string output;
};

TEST_F(InsertTest, BeforeOrAfterTheCurrentLine) {
  struct Case {
    int count;
    int current;
    int top;
    std::string keys;
    std::string names;
    int wantCurrent;
    int wantTop;
  };
  const Case cases[] = {
      {4, 1, 1, "B", "- 01 02 03 04 ", 1, 1},
      {4, 1, 1, "b", "- 01 02 03 04 ", 1, 1},
      {4, 2, 1, "A", "01 02 - 03 04 ", 3, 1},
      {4, 2, 1, "\r", "01 02 - 03 04 ", 3, 1},
      {4, 4, 1, "a", "01 02 03 04 - ", 5, 1},
      {4, 3, 1, "xyz" + kDown + "B", "01 02 - 03 04 ", 3, 1},  // other keys ask again
      {4, 3, 1, Ext(65) + "B", "01 02 - 03 04 ", 3, 1},  // F7 is not A
      // The last line of a full page: the new line below it starts the page.
      {21, 21, 1, "A", "", 22, 22},
      {30, 10, 10, "B", "", 10, 10},
      {30, 30, 10, "A", "", 31, 31},
      {30, 29, 10, "A", "", 30, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " lines, line " << c.current << ", keys "
                                    << testing::PrintToString(c.keys));
    MakeFiles(c.count);
    const Result r = Insert(c.current, c.top, c.keys);
    if (!c.names.empty()) {
      EXPECT_EQ(Names(), c.names);
    }
    EXPECT_EQ(listing->Count, c.count + 1);
    EXPECT_EQ(r.current, c.wantCurrent);
    EXPECT_EQ(r.top, c.wantTop);
    EXPECT_TRUE(r.redrawPage);
    EXPECT_TRUE(listing->Changed);
    EXPECT_EQ(r.nextKey, 0);
    const FileEntry& added = listing->Entry(r.current);
    EXPECT_EQ(added.Kind, EntryKind::Comment);
    EXPECT_EQ(added.Text, "");
    EXPECT_FALSE(added.Marked);
  }
}

TEST_F(InsertTest, PromptIsWrittenAgainAfterEveryOtherKey) {
  MakeFiles(4);
  Insert(2, 1, "x7B");
  EXPECT_EQ(Occurrences(output, "insert Before or After current line? "), 3);
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(24),
            "insert Before or After current line?" + std::string(33, ' ') + "Esc");
}

TEST_F(InsertTest, EscapeChangesNothing) {
  MakeFiles(4);
  listing->Entry(2).Marked = true;
  const Result r = Insert(2, 1, "x" + kEsc + "A");
  EXPECT_EQ(Names(), "01 02 03 04 ");
  EXPECT_EQ(r.current, 2);
  EXPECT_FALSE(r.redrawPage);
  EXPECT_FALSE(listing->Changed);
  EXPECT_EQ(r.nextKey, 'A');
  // A caller gone answers Escape too.
  EXPECT_EQ(Insert(2, 1, "").current, 2);
  EXPECT_EQ(listing->Count, 4);
}

TEST_F(InsertTest, FullListingRefusesWithAMessage) {
  settings.MaxFbbsEntries = 5;
  settings.Colors[Error] = {15, 4};
  MakeFiles(5);
  const Result r = Insert(3, 1, "BA");
  EXPECT_EQ(listing->Count, 5);
  EXPECT_FALSE(listing->Changed);
  EXPECT_EQ(r.current, 3);
  EXPECT_EQ(r.nextKey, 'A');  // one key was waited for, the B
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.Row(24).substr(0, 50), " *** Max Entries in Files.BBS is5 (press any key) ");
  ExpectPcColors(screen, 2, 24, 15, 4);

  // The default: the number follows "is" directly.
  settings.MaxFbbsEntries = 1500;
  MakeFiles(1500);
  Insert(3, 1, "B");
  EXPECT_NE(output.find(" *** Max Entries in Files.BBS is1500 (press any key) "), std::string::npos);
  EXPECT_EQ(listing->Count, 1500);
}

TEST_F(InsertTest, ListingMadeSmallerThanTheSettingGrows) {
  NewListing(3);
  for (int i = 1; i <= 3; ++i) Add(FileLine(EntryKind::Present, GeneratedName(i), 10, "x"));
  Insert(3, 1, "A");
  EXPECT_EQ(listing->Count, 4);
  EXPECT_EQ(Names(), "01 02 03 - ");
}

TEST_F(InsertTest, EmptyListingGetsLineOneWhateverTheAnswer) {
  for (const std::string keys : {"A", "B", "\r"}) {
    SCOPED_TRACE(keys);
    NewListing(10);
    const Result r = Insert(0, 1, keys);
    EXPECT_EQ(listing->Count, 1);
    EXPECT_EQ(r.current, 1);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Comment);
    EXPECT_TRUE(listing->Changed);
  }
  NewListing(10);
  const Result r = Insert(0, 1, kEsc);
  EXPECT_EQ(listing->Count, 0);
  EXPECT_EQ(r.current, 0);
}

TEST_F(InsertTest, NewLineOnTheScreen) {
  MakeFiles(30);
  const EditorRun run = Run(kDown + kDown + "IA" + "Q");
  EXPECT_EQ(run.currentLine, 4);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(5), "  4*");
  EXPECT_EQ(screen.Row(6).substr(0, 14), "  5 F00004.ZIP");
  EXPECT_EQ(screen.Row(22).substr(0, 14), " 21 F00020.ZIP");

  // Ins and 0 insert as I does; from the last line the new line is the
  // first row of the next page.
  MakeFiles(21);
  const EditorRun end = Run(kEnd + kIns + "A" + "0B" + "Q");
  EXPECT_EQ(end.currentLine, 22);
  EXPECT_EQ(end.topLine, 22);
  EXPECT_EQ(listing->Count, 23);
  VtScreen last;
  last.Feed(end.output);
  EXPECT_EQ(last.RowTrimmed(2), " 22*");
  EXPECT_EQ(last.RowTrimmed(3), " 23");
  EXPECT_EQ(last.RowTrimmed(4), "");

  // In an emptied listing the new line is line 1.
  NewListing(10);
  const EditorRun empty = Run("IBQ");
  EXPECT_EQ(empty.currentLine, 1);
  VtScreen one;
  one.Feed(empty.output);
  EXPECT_EQ(one.RowTrimmed(2), "  1*");
}

}  // namespace
}  // namespace kvl::test
