// The FILES.BBS line format and the small pieces the loader builds on.
#include "store/catalogue_format.h"

#include <gtest/gtest.h>

#include "store/listing.h"
#include "store/name_index.h"
#include "store_fixture.h"

namespace kvl {
namespace {

// Checks how FILES.BBS lines are split into entries and written back, along with the helpers for
// dates, length-limited fields and name lookup. ParseCatalogueLine fills a FileEntry either as a
// comment, with Text alone, or as a file line, with Name and Description; FileLineOf and
// CatalogueLineOf build text in the other direction. A parsed file line keeps the kind None, as
// the line alone does not tell whether the file exists.
struct LineCase {
  std::string line;
  EntryKind kind;  // Comment, or None for a file line
  std::string name;
  std::string description;
};

TEST(CatalogueLine, CommentsAndFileLines) {
  // Ten letters more than a description can hold.
  const std::string long80(90, 'd');
  // The first character decides: a blank, %, -, @ or escape makes a comment, as does an empty
  // line. Otherwise the name runs to the first blank, is cut to 12 characters and has only its
  // ASCII letters raised. A tab does not separate, so it stays in the name.
  const std::vector<LineCase> cases = {
      {"", EntryKind::Comment, "", ""},
      {" indented", EntryKind::Comment, "", ""},
      {"%percent", EntryKind::Comment, "", ""},
      {"-*- new files -*-", EntryKind::Comment, "", ""},
      {"@stop here", EntryKind::Comment, "", ""},
      {"\x1b[1mbold", EntryKind::Comment, "", ""},
      {"foo.zip  A program", EntryKind::None, "FOO.ZIP", "A program"},
      {"FOO.ZIP A program  ", EntryKind::None, "FOO.ZIP", "A program  "},
      {"NAMEONLY.TXT", EntryKind::None, "NAMEONLY.TXT", ""},
      {"BLANKS.TXT    ", EntryKind::None, "BLANKS.TXT", ""},
      {"ONE.TXT ", EntryKind::None, "ONE.TXT", ""},
      {"TWO.TXT  x", EntryKind::None, "TWO.TXT", "x"},
      {"\tTAB.ZIP tabbed", EntryKind::None, "\tTAB.ZIP", "tabbed"},
      {"LONGFILENAME12345.ZIP desc", EntryKind::None, "LONGFILENAME", "desc"},
      {"CUT.ZIP " + long80, EntryKind::None, "CUT.ZIP", std::string(80, 'd')},
      {"m\xe4rz.txt umlaut", EntryKind::None, "M\xe4RZ.TXT", "umlaut"},
      {"tab.zip\tdesc", EntryKind::None, "TAB.ZIP\tDESC", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh entry for each line, so that the checks for empty fields cannot see an earlier
    // line's text.
    FileEntry entry;
    ParseCatalogueLine(c.line, entry);
    EXPECT_EQ(entry.Kind, c.kind);
    if (c.kind == EntryKind::Comment) {
      EXPECT_EQ(entry.Text.str(), c.line);
      EXPECT_TRUE(entry.Name.empty());
    } else {
      EXPECT_EQ(entry.Name.str(), c.name);
      EXPECT_EQ(entry.Description.str(), c.description);
      EXPECT_TRUE(entry.Text.empty());
    }
  }
}

TEST(CatalogueLine, CommentKeepsAtMost128Characters) {
  FileEntry entry;
  ParseCatalogueLine(" " + std::string(200, 'c'), entry);
  EXPECT_EQ(entry.Text.size(), 128u);
}

TEST(CatalogueLine, CanonicalFileLineStartsDescriptionInColumn14) {
  EXPECT_EQ(FileLineOf("A.ZIP", "desc"), "A.ZIP        desc");
  EXPECT_EQ(FileLineOf("ABCDEFGH.ZIP", "desc"), "ABCDEFGH.ZIP desc");
  EXPECT_EQ(FileLineOf("ABCDEFGH.ZIP", ""), "ABCDEFGH.ZIP ");
  // The search starts at 7 to skip the D inside the name. The name is padded to 12 characters plus
  // one blank, so the description begins at offset 13.
  EXPECT_EQ(FileLineOf("ABCDEFG", "D").find('D', 7), 13u);
}

TEST(CatalogueLine, OnlyCommentsPresentAndMissingAreWritten) {
  FileEntry entry;
  std::string line = "unchanged";
  for (EntryKind kind : {EntryKind::Orphan, EntryKind::Transferred, EntryKind::None}) {
    entry.Kind = kind;
    EXPECT_FALSE(CatalogueLineOf(entry, line));
  }
  entry.Kind = EntryKind::Missing;
  entry.Name = "GONE.ZIP";
  ASSERT_TRUE(CatalogueLineOf(entry, line));
  // Eight characters of name and five blanks: the padding is written even without a description.
  EXPECT_EQ(line, "GONE.ZIP     ");
}

TEST(DateText, MonthDayYearOfThePackedDate) {
  EXPECT_EQ(DateTextOf(test::DosDate(1990, 2, 1)), "02/01/90");
  EXPECT_EQ(DateTextOf(test::DosDate(2001, 12, 31)), "12/31/01");
  EXPECT_EQ(DateTextOf(test::DosDate(2000, 10, 10, 23, 59)), "10/10/00");
  // The packed year counts from 1980, so zero gives year 80 with month and day 0.
  EXPECT_EQ(DateTextOf(0), "00/00/80");
}

TEST(FileEntryFields, EveryAssignmentCutsToTheDeclaredLength) {
  FileEntry entry;
  EXPECT_EQ(entry.Kind, EntryKind::None);
  EXPECT_TRUE(entry.Name.empty() && entry.Description.empty() && entry.DateText.empty() && entry.Text.empty());
  EXPECT_EQ(entry.FileTime, 0u);
  EXPECT_EQ(entry.Size, 0);
  entry.Name = std::string(300, 'N');
  entry.Description = std::string(100, 'D');
  entry.Text = std::string(300, 'T');
  // Ten characters, of which the first eight are kept.
  entry.DateText = "01/02/1990";
  EXPECT_EQ(entry.Name.size(), 255u);  // a long file name; 8.3 names are cut by their readers
  EXPECT_EQ(entry.Description.size(), 80u);
  EXPECT_EQ(entry.Text.size(), 128u);
  EXPECT_EQ(entry.DateText.size(), 8u);
}

TEST(NameIndexTest, FirstComeFirstServed) {
  const std::vector<std::string_view> names = {"A.ZIP", "B.ZIP", "A.ZIP", "C.ZIP"};
  // The index reaches names through a callback that turns an untyped table pointer and a slot
  // number into a name.
  NameIndex index(
      names.size(),
      [](const void* table, int slot) {
        return (*static_cast<const std::vector<std::string_view>*>(table))[static_cast<std::size_t>(slot)];
      },
      &names);
  // Equal names are handed out in slot order, each slot once: 0, then 2, then -1 when none is
  // left.
  EXPECT_EQ(index.Take("A.ZIP"), 0);
  EXPECT_EQ(index.Take("A.ZIP"), 2);
  EXPECT_EQ(index.Take("A.ZIP"), -1);
  EXPECT_EQ(index.Take("C.ZIP"), 3);
  EXPECT_EQ(index.Take("c.zip"), -1);
  EXPECT_EQ(index.Take("B.ZIP"), 1);
  EXPECT_EQ(index.Take("B.ZIP"), -1);
}

}  // namespace
}  // namespace kvl
