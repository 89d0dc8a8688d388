// Adopt and abandon: orphans become listed files and listed files orphans,
// in the listing only; changed lines on the page are drawn again.
#include "editor/commands/adopt.h"

#include <gtest/gtest.h>

#include "kill_adopt_date_fixture.h"
#include "support/archive_maker.h"

namespace kvl::test {
namespace {

// These tests run adopt and abandon on a listing built in memory, with files on disk only where a
// test needs them. Adopt and AdoptAll place the window, clear RedrawPage, run the command inside
// Keys and then copy the flag into redrawPage. After that a test compares the entries, the screen
// rows and the text that was sent out. The listing, the screen and the temporary tree come from
// the base fixture, so commands run one after another in a test work on the same entries.
class AdoptTest : public AreaOnDiskFixture {
 protected:
  // The keys answer the question about lines: "1..4\r" is a range, "M" the marked entries, Escape
  // drops the command. RedrawPage is cleared first, so a true value afterwards can only come from
  // the command.
  std::string Adopt(std::string_view keys, int currentLine = 1, int topLine = 1) {
    return Keys(keys, [&](EditorState& state) {
      state.CurrentLine = currentLine;
      state.TopLine = topLine;
      state.RedrawPage = false;
      AdoptAbandon(state);
      redrawPage = state.RedrawPage;
    });
  }
  std::string AdoptAll(int topLine = 1) {
    // No keys are queued because this command asks nothing; topLine only decides which adopted
    // lines are drawn.
    return Keys("", [&](EditorState& state) {
      state.TopLine = topLine;
      state.RedrawPage = false;
      AdoptAllOrphans(state);
      redrawPage = state.RedrawPage;
    });
  }
  // Starts as true, so EXPECT_FALSE can pass only after a command has run and left the flag clear.
  bool redrawPage = true;
};

TEST_F(AdoptTest, RangeSwapsOrphansAndPresentFiles) {
  Add(CommentLine("Header"));
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");
  AddFileOnDisk(EntryKind::Present, "LISTED.ZIP", "A good file");
  Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "Went away"));
  // The listing is not read from this file; it is there so that the last check can show that the
  // command writes nothing to it.
  bbs->WriteFile(InArea("FILES.BBS"), "LISTED.ZIP A good file\r\n");
  Adopt("1..4\r");

  // Adopting changes the kind and empties the description, so that the word "Orphan" does not stay
  // as the file's text. Name, size and date are kept.
  const FileEntry& adopted = listing->Entry(2);
  EXPECT_EQ(adopted.Kind, EntryKind::Present);
  EXPECT_EQ(adopted.Description, "");
  EXPECT_EQ(adopted.Name, "STRAY.ARC");
  EXPECT_EQ(adopted.Size, 100);
  EXPECT_EQ(adopted.DateText, "02/01/90");
  const FileEntry& abandoned = listing->Entry(3);
  EXPECT_EQ(abandoned.Kind, EntryKind::Orphan);
  EXPECT_EQ(abandoned.Description, "Orphan");
  EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Comment);
  EXPECT_EQ(listing->Entry(4).Kind, EntryKind::Missing);
  EXPECT_EQ(listing->Entry(4).Description, "Went away");
  EXPECT_TRUE(listing->Changed);
  EXPECT_FALSE(redrawPage) << "the changed lines are drawn one by one";

  // Both changed rows were drawn again; the disk is as it was.
  EXPECT_EQ(screen.RowTrimmed(3).substr(4), "STRAY.ARC" + std::string(8, ' ') + "100");
  EXPECT_EQ(screen.RowTrimmed(4).substr(4), "LISTED.ZIP" + std::string(7, ' ') + "100 Orphan");
  EXPECT_TRUE(bbs->Exists(InArea("STRAY.ARC")));
  EXPECT_TRUE(bbs->Exists(InArea("LISTED.ZIP")));
  EXPECT_EQ(bbs->ReadFile(InArea("FILES.BBS")), "LISTED.ZIP A good file\r\n");
}

// The first Enter overwrites the description with "Orphan" and the second empties it, so "A good
// file" cannot come back by adopting again.
TEST_F(AdoptTest, AbandonThenAdoptLosesTheOldDescription) {
  AddFileOnDisk(EntryKind::Present, "LISTED.ZIP", "A good file");
  Adopt("\r");
  EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Orphan);
  Adopt("\r");
  EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Present);
  EXPECT_EQ(listing->Entry(1).Description, "");
}

TEST_F(AdoptTest, CommentsAndMissingFilesAreLeftAlone) {
  Add(CommentLine("Header"));
  Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "Went away"));
  const std::string output = Adopt("1..2\r");
  // A range that holds nothing to swap does not count as a change to the listing.
  EXPECT_FALSE(listing->Changed);
  EXPECT_EQ(output.find("GONE.ZIP"), std::string::npos) << "nothing is drawn";
  EXPECT_EQ(listing->Entry(2).Kind, EntryKind::Missing);
}

TEST_F(AdoptTest, MarkedAnswerTakesOnlyTheMarkedEntries) {
  for (int i = 1; i <= 4; ++i) AddFileOnDisk(EntryKind::Orphan, GeneratedName(i), "Orphan");
  listing->Entry(2).Marked = true;
  listing->Entry(4).Marked = true;
  // M is a whole answer by itself and needs no Enter.
  Adopt("M");
  EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Orphan);
  EXPECT_EQ(listing->Entry(2).Kind, EntryKind::Present);
  EXPECT_EQ(listing->Entry(3).Kind, EntryKind::Orphan);
  EXPECT_EQ(listing->Entry(4).Kind, EntryKind::Present);
  EXPECT_TRUE(listing->Entry(2).Marked) << "marks stay";
}

TEST_F(AdoptTest, EscapeAndEmptyListingChangeNothing) {
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");
  Adopt("\x1b");
  EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Orphan);
  EXPECT_FALSE(listing->Changed);

  NewListing(10);
  // The current line is 0 here, as there is no entry to stand on. The Enter is queued, yet no
  // question may use it.
  EXPECT_EQ(Adopt("\r", 0), "") << "no question about an empty listing";
  EXPECT_EQ(AdoptAll(), "");
  EXPECT_FALSE(listing->Changed);
}

TEST_F(AdoptTest, AdoptAllOffThePageDrawsNothing) {
  NewListing(400);
  for (int i = 1; i <= 269; ++i) Add(FileLine(EntryKind::Present, GeneratedName(i), 10, "Listed"));
  for (int i = 270; i <= 300; ++i) Add(FileLine(EntryKind::Orphan, GeneratedName(i), 10, "Orphan"));
  EXPECT_EQ(AdoptAll(), "") << "no prompt, no colour, no line drawn";
  for (int i = 270; i <= 300; ++i) {
    EXPECT_EQ(listing->Entry(i).Kind, EntryKind::Present) << i;
    EXPECT_EQ(listing->Entry(i).Description, "") << i;
  }
  EXPECT_EQ(listing->Entry(1).Description, "Listed");
  EXPECT_TRUE(listing->Changed);
  EXPECT_FALSE(redrawPage);
}

TEST_F(AdoptTest, AdoptAllRedrawsTheOrphansOnThePage) {
  NewListing(100);
  for (int i = 1; i <= 30; ++i) {
    Add(FileLine(i % 10 == 0 ? EntryKind::Orphan : EntryKind::Present, GeneratedName(i), 10, "Text"));
  }
  const std::string output = AdoptAll(5);
  // Lines 10 and 20 are on the page from line 5 (rows 7 and 17); line 30 is not.
  EXPECT_EQ(Occurrences(output, "F000"), 2);
  EXPECT_EQ(screen.RowTrimmed(7).substr(4), "F00010.ZIP" + std::string(8, ' ') + "10");
  EXPECT_EQ(screen.RowTrimmed(17).substr(4), "F00020.ZIP" + std::string(8, ' ') + "10");
  EXPECT_EQ(listing->Entry(30).Kind, EntryKind::Present);
}

// An orphan whose name starts with a comment character would be written as
// a line that FILES.BBS reads back as a comment: neither A nor Ctrl-A takes it.
TEST_F(AdoptTest, NamesThatWouldReadAsCommentsStayOrphans) {
  AddFileOnDisk(EntryKind::Orphan, "@NOTE.TXT", "Orphan");
  AddFileOnDisk(EntryKind::Orphan, "-READ.ME", "Orphan");
  AddFileOnDisk(EntryKind::Orphan, "%X.ZIP", "Orphan");
  // The ordinary name is outside the range 1..3, so only AdoptAll can take it. That shows the
  // command did run and passed over the other three because of their names.
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");
  Adopt("1..3\r");
  AdoptAll();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(listing->Entry(i).Kind, EntryKind::Orphan) << i;
    EXPECT_EQ(listing->Entry(i).Description, "Orphan") << i;
  }
  EXPECT_EQ(listing->Entry(4).Kind, EntryKind::Present);
}

// Each adopt that leaves such an orphan says why, once, on row 24, and waits
// for a key: with the name when it is one, with the count when more.
TEST_F(AdoptTest, AnOrphanThatCannotBeAdoptedIsExplainedOnce) {
  AddFileOnDisk(EntryKind::Orphan, "@NOTE.TXT", "Orphan");
  AddFileOnDisk(EntryKind::Orphan, "-READ.ME", "Orphan");
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");
  const std::string one = "@NOTE.TXT not adopted: it would read back as a comment  press any key ... ";
  const std::string more = "2 files not adopted: they would read back as comments  press any key ... ";
  std::string output = Adopt("1\r ");
  EXPECT_NE(output.find(one), std::string::npos) << output;
  EXPECT_EQ(output.find(more), std::string::npos);
  output = AdoptAll();
  EXPECT_NE(output.find(more), std::string::npos) << output;
  EXPECT_EQ(output.find("not adopted"), output.rfind("not adopted")) << "said once";
  EXPECT_EQ(listing->Entry(3).Kind, EntryKind::Present);
  // Nothing to say when every orphan taken could be adopted.
  output = Adopt("3\r");
  EXPECT_EQ(output.find("not adopted"), std::string::npos) << output;
}

// Under USE DIZ an adopted archive shows the description it carries at once;
// abandoning it and adopting it again reads it again.
TEST_F(AdoptTest, UseDizTakesTheArchivesDescription) {
  settings.UseDiz = true;
  const std::string diz = "TETRIX 2.1\r\n  falling blocks\r\n";
  bbs->WriteFile(InArea("TETRIX.ZIP"), MakeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", diz}}));
  Add(FileLine(EntryKind::Orphan, "TETRIX.ZIP", 100, "Orphan"));
  bbs->WriteFile(InArea("GAMES.7Z"), MakeArchive(ArchiveKind::SevenZip, {{"file_id.diz", "Games"}}));
  Add(FileLine(EntryKind::Orphan, "GAMES.7Z", 100, "Orphan"));
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");

  Adopt("\r");
  EXPECT_EQ(listing->Entry(1).Description, "TETRIX 2.1 falling blocks");
  EXPECT_EQ(screen.RowTrimmed(2).substr(4), "TETRIX.ZIP" + std::string(7, ' ') + "100 TETRIX 2.1 falling blocks");
  AdoptAll();
  EXPECT_EQ(listing->Entry(2).Description, "Games");
  EXPECT_EQ(listing->Entry(3).Description, "") << "no archive: the empty description";
  Adopt("\r");
  EXPECT_EQ(listing->Entry(1).Description, "Orphan");
  Adopt("\r");
  EXPECT_EQ(listing->Entry(1).Description, "TETRIX 2.1 falling blocks");
}

TEST_F(AdoptTest, WithoutOrphansNothingChanges) {
  MakeFiles(5);
  EXPECT_EQ(AdoptAll(), "");
  EXPECT_FALSE(listing->Changed);
}

}  // namespace
}  // namespace kvl::test
