// Kill: which lines go, which files go with them, what stays when a file
// cannot be deleted, and how the listing and the page are left.
#include "editor/commands/kill.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "kill_adopt_date_fixture.h"
#include "store/files_bbs_writer.h"
#include "store/loader.h"

namespace kvl::test {
namespace {

// Runs KillEntries on entries whose files exist in the temporary tree, so a test can compare the
// listing, the disk and the screen after one command.
class KillTest : public AreaOnDiskFixture {
 protected:
  std::string Kill(std::string_view keys, int currentLine = 1, int topLine = 1) {
    return Keys(keys, [&](EditorState& state) {
      state.CurrentLine = currentLine;
      state.TopLine = topLine;
      // Cleared first, so that a true value afterwards can only come from the command.
      state.RedrawPage = false;
      KillEntries(state);
      after.currentLine = state.CurrentLine;
      after.topLine = state.TopLine;
      after.redrawPage = state.RedrawPage;
    });
  }
  // The editor state exists only while the command runs, so the values a test needs are copied
  // here. The -1 is no valid line and would show that nothing was copied.
  struct After {
    int currentLine = -1;
    int topLine = -1;
    bool redrawPage = false;
  } after;
};

// ------------------------------------------------------------ CompactListing

TEST_F(KillTest, CompactListingClosesEveryRunOfGaps) {
  struct Case {
    std::vector<const char*> slots;  // nullptr: an empty slot
    int currentLine;
    std::vector<std::string> left;
    int currentAfter;
  };
  // The current line keeps its number, not its entry, and is lowered only when it lies past the
  // new end: with A and B left, 5 becomes 2, while 3 stays 3 in the third case and then names C.
  // With nothing left it is 0.
  const std::vector<Case> cases = {
      {{"A", nullptr, nullptr, "B", nullptr}, 1, {"A", "B"}, 1},
      {{"A", nullptr, nullptr, "B", nullptr}, 5, {"A", "B"}, 2},
      {{nullptr, "A", nullptr, "B", "C", nullptr, nullptr, "D"}, 3, {"A", "B", "C", "D"}, 3},
      {{nullptr, nullptr, nullptr}, 2, {}, 0},
      {{"A", "B", "C"}, 3, {"A", "B", "C"}, 3},
  };
  for (const Case& c : cases) {
    NewListing(20);
    for (const char* name : c.slots) {
      // Count goes up for an empty slot too, as the gaps lie inside the counted range. Slots are
      // filled from index 1.
      ++listing->Count;
      if (name != nullptr) listing->Slots[listing->Count] = CommentLine(name);
    }
    // Compacting lowers Count, so the old value is kept to check below that the slots given up at
    // the end are null.
    const int count = listing->Count;
    WithState([&](EditorState& state) {
      state.CurrentLine = c.currentLine;
      state.TopLine = 7;
      state.RedrawPage = false;
      CompactListing(state);
      EXPECT_EQ(state.CurrentLine, c.currentAfter);
      EXPECT_EQ(state.TopLine, 7) << "CompactListing leaves the page alone";
      EXPECT_FALSE(state.RedrawPage);
    });
    std::vector<std::string> left;
    // LineNames puts one character in front of a comment's text, which is dropped here to get back
    // the name from the case.
    for (const std::string& name : LineNames()) left.push_back(name.substr(1));
    EXPECT_EQ(left, c.left) << "case with " << count << " slots";
    EXPECT_EQ(listing->Count, static_cast<int>(c.left.size()));
    // Closing gaps does not mark the listing as changed by itself; the tests below expect that
    // mark from KillEntries, which leaves it off for an orphan.
    EXPECT_FALSE(listing->Changed);
    for (int i = listing->Count + 1; i <= count; ++i) EXPECT_EQ(listing->Slots[i], nullptr);
  }
}

// ------------------------------------------------------------ what goes

TEST_F(KillTest, OrphanLeavesTheDiskButNotFilesBbs) {
  AddFileOnDisk(EntryKind::Present, "KEEP.ZIP", "Kept");
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");
  // Enter accepts the offered current line, here 2, and Y answers the question.
  Kill("\rY", 2);
  EXPECT_FALSE(bbs->Exists(InArea("STRAY.ARC")));
  EXPECT_TRUE(bbs->Exists(InArea("KEEP.ZIP")));
  EXPECT_EQ(LineNames(), std::vector<std::string>{"KEEP.ZIP"});
  EXPECT_FALSE(listing->Changed) << "an orphan is not in FILES.BBS";
  EXPECT_EQ(after.currentLine, 1);
  EXPECT_TRUE(after.redrawPage);
}

TEST_F(KillTest, MissingAndCommentLinesTouchNoFile) {
  Add(CommentLine("Header"));
  Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "Went away"));
  AddFileOnDisk(EntryKind::Present, "KEEP.ZIP", "Kept");
  // A file of the missing entry's name that appeared meanwhile stays.
  bbs->WriteFile(InArea("GONE.ZIP"), "late");
  Kill("1..2\rY");
  EXPECT_EQ(LineNames(), std::vector<std::string>{"KEEP.ZIP"});
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(bbs->Exists(InArea("GONE.ZIP")));
  EXPECT_TRUE(bbs->Exists(InArea("KEEP.ZIP")));
}

TEST_F(KillTest, TypedRangeTakesEveryLineMarkedOrNot) {
  for (int i = 1; i <= 9; ++i) AddFileOnDisk(EntryKind::Present, GeneratedName(i), "File");
  listing->Entry(1).Marked = true;
  listing->Entry(4).Marked = true;
  Kill("3..7\rY");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{GeneratedName(1), GeneratedName(2), GeneratedName(8),
                                               GeneratedName(9)}));
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(bbs->Exists(InArea(GeneratedName(i))), i < 3 || i > 7) << i;
  EXPECT_TRUE(listing->Changed);
  EXPECT_EQ(screen.RowTrimmed(24), "Verify that you want to DELETE the lines 3..7 ? (y/n)");
}

TEST_F(KillTest, MarkedAnswerTakesOnlyTheMarkedEntries) {
  for (int i = 1; i <= 6; ++i) AddFileOnDisk(EntryKind::Present, GeneratedName(i), "File");
  listing->Entry(2).Marked = true;
  listing->Entry(5).Marked = true;
  // M answers the range prompt without Enter, so the next key already goes to the question.
  Kill("MY", 3);
  EXPECT_EQ(LineNames(), (std::vector<std::string>{GeneratedName(1), GeneratedName(3), GeneratedName(4),
                                               GeneratedName(6)}));
  EXPECT_FALSE(bbs->Exists(InArea(GeneratedName(2))));
  EXPECT_FALSE(bbs->Exists(InArea(GeneratedName(5))));
  EXPECT_TRUE(bbs->Exists(InArea(GeneratedName(3))));
  EXPECT_EQ(after.currentLine, 3);
  EXPECT_EQ(screen.RowTrimmed(24), "Verify that you want to DELETE the Marked Entries ? (y/n)");
}

// ------------------------------------------------------------ the question

TEST_F(KillTest, OnlyYesDeletesAndOnlyYesOrNoAnswer) {
  struct Case {
    std::string keys;
    bool deleted;
  };
  // The question ends only on y or n in either case, or when the caller is gone, which counts as
  // no. In the fourth case Escape, x, q, Enter and the blank are passed over until y deletes the
  // line.
  const std::vector<Case> cases = {
      {"\x1b", false},         // Escape at the range prompt
      {"\rN", false},          // no
      {"\rn", false},          // no, lower case
      {"\r\x1bxq\r y", true},  // Escape and other keys at the question are ignored
      {"\r", false},           // the caller hangs up at the question
      {"\rjjj", false},        // ... after keys that answer nothing
  };
  for (const Case& c : cases) {
    NewListing(10);
    // Both files are written again for each case, since an earlier case may have deleted ONE.ZIP.
    AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
    AddFileOnDisk(EntryKind::Present, "TWO.ZIP", "Two");
    Kill(c.keys);
    EXPECT_EQ(bbs->Exists(InArea("ONE.ZIP")), !c.deleted) << c.keys;
    EXPECT_EQ(listing->Count, c.deleted ? 1 : 2) << c.keys;
    EXPECT_EQ(listing->Changed, c.deleted) << c.keys;
    EXPECT_TRUE(bbs->Exists(InArea("TWO.ZIP")));
  }
}

TEST_F(KillTest, QuestionIsInTheSpecialColours) {
  settings.Colors[Special] = {14, 1};
  AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
  Kill("\rN");
  EXPECT_EQ(screen.RowTrimmed(24), "Verify that you want to DELETE the line 1 ? (y/n)");
  ExpectPcColors(screen, 1, 24, 14, 1);
  ExpectPcColors(screen, 40, 24, 14, 1);
}

// ------------------------------------------------------------ failures

TEST_F(KillTest, FileGoneMeanwhileStopsAtItsLine) {
  settings.Colors[Error] = {15, 4};
  Add(CommentLine("Header"));
  AddFileOnDisk(EntryKind::Present, "FIRST.ZIP", "First");
  Add(FileLine(EntryKind::Present, "VANISHED.ZIP", 100, "Deleted outside"));  // no file
  AddFileOnDisk(EntryKind::Present, "LATER.ZIP", "Later");
  AddFileOnDisk(EntryKind::Present, "OUTSIDE.ZIP", "Not in the range");
  const std::string output = Kill("1..4\rY ", 1);
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"VANISHED.ZIP", "LATER.ZIP", "OUTSIDE.ZIP"}));
  EXPECT_FALSE(bbs->Exists(InArea("FIRST.ZIP")));
  EXPECT_TRUE(bbs->Exists(InArea("LATER.ZIP")));
  // Two lines were removed before the failure, so the listing still has to count as changed.
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(after.redrawPage) << "the lines removed before the failure are gone from the page";
  EXPECT_EQ(screen.RowTrimmed(24), "Erase - C:\\BBS\\UPLOADS\\VANISHED.ZIP file not found  (press key)");
  ExpectPcColors(screen, 1, 24, 15, 4);
  // The message waited for a key: the blank typed after Y was read.
  EXPECT_FALSE(CallerWentAway());
}

TEST_F(KillTest, ReadOnlyFileIsRefusedAndNothingBeforeItIsLost) {
  AddFileOnDisk(EntryKind::Present, "LOCKED.ZIP", "Read-only");
  AddFileOnDisk(EntryKind::Present, "AFTER.ZIP", "After");
  // On a POSIX host the mode of a file does not stop its removal, the directory's does. The
  // refusal therefore has to come from a look at the file's own write permission, as DOS does with
  // read-only files.
  chmod(bbs->Host(InArea("LOCKED.ZIP")).c_str(), 0444);
  Kill("1..2\rYx");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"LOCKED.ZIP", "AFTER.ZIP"}));
  EXPECT_TRUE(bbs->Exists(InArea("LOCKED.ZIP")));
  EXPECT_TRUE(bbs->Exists(InArea("AFTER.ZIP")));
  // The first line of the range failed, so nothing was removed and neither the changed mark nor a
  // redraw is due.
  EXPECT_FALSE(listing->Changed);
  EXPECT_FALSE(after.redrawPage) << "nothing was removed";
  EXPECT_EQ(screen.RowTrimmed(24), "Erase - C:\\BBS\\UPLOADS\\LOCKED.ZIP file access denied  (press key)");
}

TEST_F(KillTest, ExtendedKeyAtTheEraseMessageIsReadWhole) {
  // PgDn is 0 and scan code 81, the code of Q: a key that only dismisses the
  // message must not leave its scan code behind to quit the editor.
  Add(FileLine(EntryKind::Present, "VANISHED.ZIP", 100, "Deleted outside"));  // no file
  AddFileOnDisk(EntryKind::Present, "SECOND.ZIP", "Second");
  const EditorRun run = Run("K\rY" + kPgDn + kDown + "Q");
  EXPECT_EQ(run.currentLine, 2) << "Down after the message moved the cursor";
  EXPECT_FALSE(run.callerGone) << "the Q typed last ended the editor";
  EXPECT_EQ(listing->Count, 2);
}

// ------------------------------------------------------------ cursor and page

TEST_F(KillTest, KillingEveryLineLeavesAnEmptyListing) {
  AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
  Add(CommentLine("Comment"));
  AddFileOnDisk(EntryKind::Orphan, "TWO.ZIP", "Orphan");
  Kill("1..3\rY", 2);
  EXPECT_EQ(listing->Count, 0);
  EXPECT_EQ(after.currentLine, 0);
  EXPECT_EQ(after.topLine, 1);
  EXPECT_FALSE(bbs->Exists(InArea("ONE.ZIP")));
  EXPECT_FALSE(bbs->Exists(InArea("TWO.ZIP")));

  // A second Kill has nothing to ask about.
  const std::string output = Kill("\rY", 0);
  EXPECT_EQ(output, "");
  EXPECT_EQ(listing->Count, 0);
}

TEST_F(KillTest, KillingTheEndOfALongListingPullsThePageBack) {
  MakeFilesOnDisk(100);
  // Eleven lines go and 89 remain. A page shows 21 lines, so the last one starts at 89 - 20 = 69,
  // and the cursor drops from 95 to 89.
  Kill("90..100\rY", 95, 80);
  EXPECT_EQ(listing->Count, 89);
  EXPECT_EQ(after.currentLine, 89);
  EXPECT_EQ(after.topLine, 69) << "the page ends at the new last line";

  // Lines in the middle: the page stays where it was.
  Kill("10..12\rY", 50, 40);
  EXPECT_EQ(listing->Count, 86);
  EXPECT_EQ(after.currentLine, 50);
  EXPECT_EQ(after.topLine, 40);
}

TEST_F(KillTest, EditorShowsTheNewLastPageAfterAKillAtTheEnd) {
  MakeFilesOnDisk(100);
  // End, then kill lines 95..100 from the last page.
  VtScreen shown;
  shown.Feed(Run(kEnd + "K95..100\rYQ").output);
  EXPECT_EQ(listing->Count, 94);
  // Rows 2 to 22 hold 21 lines, so with 94 left the page runs from 74 to 94 and the star is on the
  // last of them.
  EXPECT_EQ(shown.RowTrimmed(2), " 74 F00074.ZIP       740 File number 74");
  EXPECT_EQ(shown.RowTrimmed(22), " 94*F00094.ZIP       940 File number 94");
}

TEST_F(KillTest, EditorAfterEveryLineIsKilled) {
  MakeFilesOnDisk(3);
  VtScreen shown;
  // The second K meets an empty listing and must not open a prompt, so that the Q after it reaches
  // the editor and ends it.
  const EditorRun run = Run("K1..3\rYKQ");
  shown.Feed(run.output);
  EXPECT_EQ(listing->Count, 0);
  EXPECT_EQ(run.currentLine, 0);
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(shown.RowTrimmed(row), "") << row;
  EXPECT_NE(shown.RowTrimmed(24).find("The listing is empty"), std::string::npos) << shown.Dump();
}

TEST_F(KillTest, LoadedAreaWrittenBackWithoutTheKilledLines) {
  bbs->WriteFile(InArea("FILES.BBS"), "A.ZIP First file\r\nB.ZIP Second file\r\nC.ZIP Third file\r\n");
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) bbs->WriteFile(InArea(name), "data");
  NewListing(100);
  // The start value is not 0, so the check after LoadArea passes only if the call reported success
  // itself.
  int result = -1;
  LoadArea(*listing, "C:\\BBS\\UPLOADS", result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(listing->Count, 3);
  Kill("\rY", 2);
  // The kill changes only the listing and the disk; FILES.BBS loses the line when the listing is
  // written back, which is why the file is read after this call.
  WriteFilesBbs(*listing, "C:\\BBS\\UPLOADS", result);
  ASSERT_EQ(result, 0);
  EXPECT_FALSE(bbs->Exists(InArea("B.ZIP")));
  const std::string written = bbs->ReadFile(InArea("FILES.BBS"));
  EXPECT_NE(written.find("A.ZIP"), std::string::npos);
  EXPECT_EQ(written.find("B.ZIP"), std::string::npos);
  EXPECT_NE(written.find("C.ZIP"), std::string::npos);
}

}  // namespace
}  // namespace kvl::test
