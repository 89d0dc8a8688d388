// M and #: reordering the listing, the target area prompt (refused numbers,
// TEMP areas, the area list shown to an operator who waits), and the
// transfer as the commands run it.
#include "editor/commands/move_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fault_injection.h"
#include "records/settings.h"
#include "editor/dispatch/editor.h"
#include "editor/core/editor_state.h"
#include "store/catalogue_names.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/screen.h"
#include "support/temp_bbs.h"
#include "support/two_areas.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// Slot numbers as they are typed at the area prompt. The slot of kEmptySlot starts out null, so
// that choosing it can lead to the TEMP area question.
constexpr int kEmptySlot = 3, kAlias = 4;

int Occurrences(std::string_view text, std::string_view needle) {
  int count = 0;
  // The search goes on one character after the last hit, so overlapping hits count too: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// A terminal that answers "no key" to the first quietPolls key tests, as an
// operator who has not typed anything yet; everything else goes to the
// scripted terminal underneath.
class HesitantTerminal : public Terminal {
 public:
  explicit HesitantTerminal(int quietPolls) : quiet_(quietPolls) {}
  void Write(std::string_view bytes) override { inner->Write(bytes); }
  void SetColors(uint8_t fg, uint8_t bg) override { inner->SetColors(fg, bg); }
  void GotoXY(int col, int row) override { inner->GotoXY(col, row); }
  void ClearScreen() override { inner->ClearScreen(); }
  void ClearEol() override { inner->ClearEol(); }
  uint8_t GetKey() override { return inner->GetKey(); }
  // With quietPolls = 5 the first five calls say no and the sixth asks the scripted terminal.
  // GetKey does not look at the counter, so a command that reads without polling gets its scripted
  // key at once.
  bool KeyWaiting() override {
    if (quiet_ > 0) {
      --quiet_;
      return false;
    }
    return inner->KeyWaiting();
  }
  void Flush() override { inner->Flush(); }

  // Null until Command puts the scripted terminal here. The forwarding methods dereference it
  // unchecked, so it must be set before anything is written or read.
  std::unique_ptr<Terminal> inner;

 private:
  int quiet_;
};

// Area 1 C:\FILES\ONE is edited; area 2 C:\FILES\TWO; slot 3 is empty; area
// 4 names area 1's directory in other letters.
class MoveCommandTest : public TwoAreasTest {
 protected:
  MoveCommandTest() : TwoAreasTest(/*withDriveD=*/false, 4) {}
  void SetUp() override {
    TwoAreasTest::SetUp();
    areas.Slots[kAlias] = MakeArea("c:\\files\\", "one");
  }

  // A listing of comment lines " A", " B", ...
  void Letters(const std::string& letters) {
    listing = std::make_unique<AreaListing>(50);
    listing->AreaNumber = kOne;
    for (char c : letters) {
      auto entry = std::make_unique<FileEntry>();
      entry->Kind = EntryKind::Comment;
      entry->Text = std::string(" ") + c;
      // Slots count from 1: Count is raised first, so the first letter lands in slot 1 and Count
      // stays the number of the last line.
      listing->Slots[++listing->Count] = std::move(entry);
    }
  }
  std::string Order() const {
    std::string order;
    // Text[1] skips the leading blank that Letters puts before the letter, so this reads listings
    // made by Letters.
    for (int i = 1; i <= listing->Count; ++i) order += listing->Entry(i).Text[1];
    return order;
  }

  // Area 1 from disk: " about", A.ZIP (present), M.ZIP (missing), O.ZIP (orphan).
  void LoadArea1() {
    // The tests rely on the resulting line numbers: 1 is the comment, 2 A.ZIP, 3 M.ZIP, which has
    // no file, and 4 O.ZIP, which has a file but no line in FILES.BBS.
    bbs->WriteFile(One("FILES.BBS"), " about\r\nA.ZIP  Alpha\r\nM.ZIP  Gone\r\n");
    bbs->WriteFile(One("A.ZIP"), "A");
    bbs->WriteFile(One("O.ZIP"), "O");
    LoadOne(50);
  }

  // Runs a command on the keys; the screen gets the output.
  void Command(void (*command)(EditorState&), const std::string& keys, int currentLine = 1, int quietPolls = 0) {
    output = RunWithKeys(keys, [&] {
      auto hesitant = std::make_unique<HesitantTerminal>(quietPolls);
      // The raw pointer is kept because the next line gives the ownership away, while inner must
      // still be reached to fill it and, after the command, to empty it.
      HesitantTerminal* terminal = hesitant.get();
      terminal->inner = SwapTerminal(std::move(hesitant));
      EditorState state(*listing, areas);
      state.CurrentLine = currentLine;
      // Cleared first, so that redrawn tells whether the command itself asked for a new page.
      state.RedrawPage = false;
      command(state);
      redrawn = state.RedrawPage;
      // Puts the scripted terminal back before RunWithKeys goes on. The swap returns the hesitant
      // terminal, which is destroyed at the end of the lambda with its inner already moved out.
      std::unique_ptr<Terminal> mine = SwapTerminal(std::move(terminal->inner));
    });
    screen.Feed(output);
  }
};

TEST_F(MoveCommandTest, ReorderPutsTheChosenEntriesInFrontOfTheTargetLine) {
  struct Case {
    int first, last, before;
    const char* order;
  };
  for (const Case& c : {Case{2, 2, 5, "ACDBE"}, Case{2, 2, 1, "BACDE"}, Case{2, 2, 6, "ACDEB"},
                        Case{2, 4, 3, "ABCDE"}, Case{4, 5, 2, "ADEBC"}, Case{1, 5, 6, "ABCDE"},
                        Case{1, 2, 5, "CDABE"}}) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " before " + std::to_string(c.before));
    Letters("ABCDE");
    LineRange range;
    range.Answer = '1';
    range.First = c.first;
    range.Last = c.last;
    // Both ends belong to the range: 4..5 is two lines.
    range.LineCount = c.last - c.first + 1;
    range.ByRange = true;
    ReorderEntries(*listing, range, c.before);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(listing->Count, 5);
  }
}

TEST_F(MoveCommandTest, ATypedLineMovesInFrontOfTheTypedTarget) {
  Letters("ABCDE");
  Command(MoveOrCopy, "2\r5\r");
  EXPECT_EQ(Order(), "ACDBE");
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(redrawn);
  EXPECT_EQ(screen.RowTrimmed(24), "Moving lines 2 to before line 5");
}

TEST_F(MoveCommandTest, EnterAtTheTargetQuestionUsesTheCurrentLine) {
  Letters("ABCDE");
  Command(MoveOrCopy, "1\r\r", /*currentLine=*/4);
  EXPECT_EQ(Order(), "BCADE");
  EXPECT_EQ(screen.RowTrimmed(24), "Moving lines 1 to before line 4");
}

TEST_F(MoveCommandTest, MarkedEntriesMoveInTheirOrderAndStayMarked) {
  Letters("ABCDE");
  listing->Entry(1).Marked = true;
  listing->Entry(4).Marked = true;
  // M takes the marked entries and needs no Enter; 6 is the place after the last of the five
  // lines.
  Command(MoveOrCopy, "M6\r");
  EXPECT_EQ(Order(), "BCEAD");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(listing->Entry(i).Marked, i >= 4) << i;
  EXPECT_EQ(screen.RowTrimmed(24), "Moving Marked Entries to before line 6");
}

TEST_F(MoveCommandTest, MovingARangeInFrontOfItselfChangesNothingButStillCountsAsAChange) {
  Letters("ABCDEF");
  Command(MoveOrCopy, "3..5\r4\r");
  EXPECT_EQ(Order(), "ABCDEF");
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(redrawn);
}

TEST_F(MoveCommandTest, TheTargetQuestionOffersTheAreaAndEscapeChangesNothing) {
  Letters("ABCDE");
  Command(MoveOrCopy, "2\r\x1b");
  // The upper bound is 6 for five lines, because the place after the last is a valid target. The 1
  // at the end is the current line, offered as the default.
  std::string expected = "Move lines 2 to BEFORE line (1..6) 1";
  // Padding to 55 and 69 characters puts the two hints at screen columns 56 and 70.
  expected.resize(55, ' ');
  expected += "or area (#)";
  expected.resize(69, ' ');
  expected += "Esc";
  EXPECT_EQ(screen.RowTrimmed(24), expected);
  EXPECT_EQ(Order(), "ABCDE");
  EXPECT_FALSE(listing->Changed);
  EXPECT_FALSE(redrawn);
}

TEST_F(MoveCommandTest, TheTargetLineMustLieWithinTheListingOrJustAfterIt) {
  Letters("ABC");
  // 9 and 0 are refused and wiped; 4 is the line after the last.
  Command(MoveOrCopy, "1\r9\r0\r4\r");
  EXPECT_EQ(Order(), "BCA");
}

TEST_F(MoveCommandTest, HashAtTheTargetQuestionMovesOrCopiesToAnotherArea) {
  struct Case {
    const char* keep;
    bool copied;
  };
  // The answer is a single key without Enter, and the small y is taken as well.
  for (const Case& c : {Case{"N", false}, Case{"y", true}}) {
    SCOPED_TRACE(c.keep);
    // The case before left A.ZIP and a FILES.BBS in area 2; without a clean directory the second
    // transfer would run into them and the exact catalogue text below would not hold.
    fs::remove_all(bbs->Host("FILES/TWO"));
    bbs->MakeDir("FILES/TWO");
    LoadArea1();
    Command(MoveOrCopy, std::string("1..2\r#2\r") + c.keep);

    EXPECT_NE(output.find("Moving lines 1..2 to Area "), std::string::npos);
    EXPECT_NE(output.find("  Keep original? (y/n) "), std::string::npos);
    EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), " about\r\nA.ZIP        Alpha\r\n\x1a");
    EXPECT_EQ(bbs->Exists(One("A.ZIP")), c.copied);
    EXPECT_TRUE(bbs->Exists(Two("A.ZIP")));
    // A move takes the comment and A.ZIP out, which leaves M.ZIP and O.ZIP; a copy keeps the four
    // lines.
    EXPECT_EQ(listing->Count, c.copied ? 4 : 2);
    EXPECT_TRUE(listing->Changed);
    EXPECT_TRUE(redrawn);
  }
}

TEST_F(MoveCommandTest, EscapeAtKeepOriginalLeavesEverythingAsItWas) {
  LoadArea1();
  Command(MoveOrCopy, "2\r#2\r\x1b");
  EXPECT_TRUE(bbs->Exists(One("A.ZIP")));
  // The target gets no catalogue before the question is answered, so Escape has nothing to undo
  // there.
  EXPECT_FALSE(bbs->Exists(Two("FILES.BBS")));
  EXPECT_EQ(listing->Count, 4);
  EXPECT_FALSE(listing->Changed);
  EXPECT_FALSE(redrawn);
}

TEST_F(MoveCommandTest, AFailedTransferIsReportedWithItsCode) {
  LoadArea1();
  // The temporary list cannot be made.
  dos::InjectFault({dos::FaultOp::Create, 1, EACCES});
  // N answers the question about the original; the x keys are there for the waits after the error
  // messages.
  Command(MoveOrCopy, "2\r#2\rNxx");
  dos::ClearFault();
  EXPECT_NE(output.find("$file$.bb$ file access denied "), std::string::npos);
  // EACCES reaches the operator as DOS error 5, access denied.
  EXPECT_EQ(screen.RowTrimmed(24), "Area Move error 5   press any key...");
  EXPECT_FALSE(listing->Changed);
  // A's file went back when the list failed: the listing is as it was.
  EXPECT_EQ(listing->Entry(2).Kind, EntryKind::Present);
  EXPECT_TRUE(bbs->Exists(One("A.ZIP")));
}

TEST_F(MoveCommandTest, HashMovesTheCurrentFileOnlyForPresentFilesAndOrphans) {
  LoadArea1();
  for (int line : {1, 3}) {  // the comment and the missing file
    Command(MoveEntryToArea, "2\r", line);
    // No output means that the command returned before its prompt, with the typed 2 not acted on.
    EXPECT_EQ(output, "") << line;
    EXPECT_EQ(listing->Count, 4);
  }
  Command(MoveEntryToArea, "2\r", /*currentLine=*/4);
  EXPECT_NE(output.find("move this file to area"), std::string::npos);
  // The orphan arrives with an empty description: the word Orphan that the listing can show is not
  // written to the catalogue.
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "O.ZIP        \r\n\x1a");
  EXPECT_TRUE(bbs->Exists(Two("O.ZIP")));
  EXPECT_EQ(listing->Count, 3);
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(redrawn);
}

TEST_F(MoveCommandTest, TheAreaPromptRefusesTheSourceAreaAndItsDirectoryUnderAnotherName) {
  LoadArea1();
  // 1 is the area being edited; 4 is its directory again: both are refused
  // before 2 is taken.
  Command(MoveEntryToArea, "1\r4\r2\r", /*currentLine=*/2);
  // Had 4 been accepted, A.ZIP would have been found in the target already, since both slots name
  // one directory.
  EXPECT_EQ(output.find("already exists"), std::string::npos);
  EXPECT_EQ(Occurrences(output, "move this file to area"), 2) << "written again after 4 only";
  EXPECT_EQ(bbs->ReadFile(Two("A.ZIP")), "A");
  EXPECT_FALSE(bbs->Exists(One("A.ZIP")));
}

TEST_F(MoveCommandTest, WithoutSysopRightsAnEmptySlotIsRefusedAgainAndAgain) {
  settings.Sysop = false;
  LoadArea1();
  Command(MoveEntryToArea, "3\r3\r3\r\x1b", /*currentLine=*/2);
  // One prompt at the start and one after each of the three refusals.
  EXPECT_EQ(Occurrences(output, "move this file to area"), 4);
  EXPECT_EQ(output.find("Path for TEMP Area"), std::string::npos);
  EXPECT_EQ(areas.Area(kEmptySlot), nullptr);
  EXPECT_TRUE(bbs->Exists(One("A.ZIP")));
  EXPECT_FALSE(listing->Changed);
  EXPECT_FALSE(redrawn);
}

TEST_F(MoveCommandTest, ASysopCanMoveIntoANewTempAreaThatLeavingTheEditorDrops) {
  LoadArea1();
  Command(MoveEntryToArea, "3\rC:\\NEW\ry", /*currentLine=*/2);
  ASSERT_NE(areas.Area(kEmptySlot), nullptr);
  EXPECT_TRUE(areas.Area(kEmptySlot)->IsTemp);
  EXPECT_EQ(areas.Area(kEmptySlot)->AreaDescription, "$$$");
  EXPECT_EQ(bbs->ReadFile("NEW/A.ZIP"), "A");
  EXPECT_EQ(bbs->ReadFile("NEW/FILES.BBS"), "A.ZIP        Alpha\r\n\x1a");

  // The same through the editor's # key; Q drops the area, the files stay.
  areas.Slots[kEmptySlot].reset();
  LoadArea1();
  // The leading 2 goes to the line of A.ZIP, which LoadArea1 has just put back on disk, before #
  // acts on the current line.
  output = RunWithKeys("2#3\rC:\\NEWER\ryQ", [&] {
    EditorState state(*listing, areas);
    RunEditor(state);
  });
  EXPECT_EQ(areas.Area(kEmptySlot), nullptr);
  EXPECT_EQ(bbs->ReadFile("NEWER/A.ZIP"), "A");
  EXPECT_TRUE(areas.Area(kTwo) != nullptr);
}

TEST_F(MoveCommandTest, ACancelledTempAreaPromptRefusesTheNumber) {
  LoadArea1();
  // The first Escape leaves the path question and returns to the area prompt, which is written a
  // second time; the second Escape leaves that prompt.
  Command(MoveEntryToArea, "3\r\x1b\x1b", /*currentLine=*/2);
  EXPECT_NE(output.find("Path for TEMP Area 3: "), std::string::npos);
  EXPECT_EQ(Occurrences(output, "move this file to area"), 2);
  EXPECT_EQ(areas.Area(kEmptySlot), nullptr);
  EXPECT_TRUE(bbs->Exists(One("A.ZIP")));
}

// An operator who waits more than DELAY2 polls gets the area list, once; the
// page is then drawn again however the command ends.
TEST_F(MoveCommandTest, WaitingAtTheAreaPromptShowsTheAreaListOnce) {
  settings.Delay2 = 5;
  struct Case {
    void (*command)(EditorState&);
    const char* keys;
    int quietPolls;
    bool listed;
    int column;
  };
  // With Delay2 at 5, five quiet polls are not yet enough and the sixth brings the list. The case
  // with 50 polls also has two refused numbers, which must not bring the list a second time.
  const Case cases[] = {
      {MoveEntryToArea, "\x1b", 5, false, 24},
      {MoveEntryToArea, "\x1b", 6, true, 24},
      {MoveEntryToArea, "3\r3\r\x1b", 50, true, 24},
      {MoveOrCopy, "2\r#\x1b", 6, true, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " after " + std::to_string(c.quietPolls) + " quiet polls");
    // Without Sysop rights the 3 of the third case is refused at once instead of opening the TEMP
    // area question.
    settings.Sysop = false;
    LoadArea1();
    Command(c.command, c.keys, /*currentLine=*/2, c.quietPolls);
    // The fixture's screen still carries the output of earlier cases, so the list is looked for on
    // a new one.
    VtScreen fresh;
    fresh.Feed(output);
    EXPECT_EQ(Occurrences(output, " 2= "), c.listed ? 1 : 0);
    // These commands are all cancelled, so a redraw can come from the list alone, which has
    // covered the page.
    EXPECT_EQ(redrawn, c.listed);
    if (c.listed) {
      EXPECT_NE(fresh.Row(3).find(" 1= ONE"), std::string::npos) << fresh.Dump();
      EXPECT_NE(fresh.Row(3).find(" 2= TWO"), std::string::npos);
      // After drawing the list the cursor must be back in the question on row 24, where the
      // operator goes on typing.
      EXPECT_EQ(fresh.CursorRow(), 24);
      EXPECT_EQ(fresh.CursorCol(), c.column);
    }
    EXPECT_TRUE(bbs->Exists(One("A.ZIP")));
    EXPECT_FALSE(listing->Changed);
  }
}

TEST_F(MoveCommandTest, AnEmptyListingHasNothingToMove) {
  Letters("");
  for (auto command : {MoveOrCopy, MoveEntryToArea}) {
    Command(command, "1\r2\r");
    EXPECT_EQ(output, "");
    EXPECT_FALSE(listing->Changed);
  }
}

}  // namespace
}  // namespace kvl::test
