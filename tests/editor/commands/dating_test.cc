// Dates in descriptions (T, Ctrl-D) and file dates touched (Ctrl-T), with the
// clock fixed by the test.
#include "editor/commands/dating.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <vector>

#include "kill_adopt_date_fixture.h"
#include "platform/file_ops.h"

namespace kvl::test {
namespace {

// These tests date descriptions and touch files while the clock stands at a fixed moment, so that
// each expected text and packed time is known beforehand. SetUp installs kNow, and a test may put
// its own clock in its place. Date and Touch set the cursor and top line, feed the keys to the
// command and hand back what Keys returns, while Description and DiskTime read the two results,
// one in the listing and one on disk. The seconds in kNow are even because packed DOS time counts
// in steps of two seconds.
constexpr dos::DateTime kNow{2024, 3, 7, 14, 30, 20};

class DatingTest : public AreaOnDiskFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first and the clock last, before the body of each test, so a
    // clock left by an earlier test does not count here.
    AreaOnDiskFixture::SetUp();
    dos::SetClock([] { return kNow; });
  }
  // With put true the keys answer two questions, first the lines and then F or S. With put false a
  // date is removed and only the lines are asked for.
  std::string Date(std::string_view keys, bool put, int currentLine = 1, int topLine = 1) {
    return Keys(keys, [&](EditorState& state) {
      state.CurrentLine = currentLine;
      state.TopLine = topLine;
      DateDescriptions(state, put);
    });
  }
  std::string Touch(std::string_view keys, int currentLine = 1, int topLine = 1) {
    return Keys(keys, [&](EditorState& state) {
      state.CurrentLine = currentLine;
      state.TopLine = topLine;
      TouchFileDates(state);
    });
  }
  std::string Description(int line) const { return listing->Entry(line).Description.str(); }
  // A failed read is recorded but does not stop the test; the function then returns 0, which
  // matches none of the times expected here.
  uint32_t DiskTime(std::string_view name) const {
    uint32_t packed = 0;
    EXPECT_TRUE(dos::GetFileTime("C:\\BBS\\UPLOADS\\" + std::string(name), packed));
    return packed;
  }
};

TEST_F(DatingTest, TodayTextIsTwoDigitsEach) {
  struct Case {
    dos::DateTime clock;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{1990, 2, 1, 0, 0, 0}, "02/01/90"},
      {{2007, 12, 31, 23, 59, 58}, "12/31/07"},
      {{2000, 1, 9, 12, 0, 0}, "01/09/00"},
      {{1989, 10, 25, 8, 0, 0}, "10/25/89"},
  };
  for (const Case& c : cases) {
    // The clock is replaced on every pass, so TodayText must read it anew for each case. The cases
    // cover leading zeros and the year 2000, which gives "00".
    dos::SetClock([&] { return c.clock; });
    EXPECT_EQ(TodayText(), c.text);
  }
}

// ------------------------------------------------------------ T and Ctrl-D

TEST_F(DatingTest, SystemDateReplacesTheDateThatIsThere) {
  Add(FileLine(EntryKind::Present, "OLD.ZIP", 10, "12/01/89 An old upload"));
  Add(FileLine(EntryKind::Present, "NEW.ZIP", 10, "Not dated yet"));
  // The range ends with Enter; the S after it answers the second question and needs no Enter.
  Date("1..2\rS", true);
  // The old date is replaced together with its blank: "12/01/89 " goes and "03/07/24 " comes, so
  // the text does not collect dates.
  EXPECT_EQ(Description(1), "03/07/24 An old upload");
  EXPECT_EQ(Description(2), "03/07/24 Not dated yet");
  EXPECT_TRUE(listing->Changed);
  EXPECT_EQ(screen.RowTrimmed(2).substr(4), "OLD.ZIP" + std::string(11, ' ') + "10 03/07/24 An old upload");
}

TEST_F(DatingTest, NewDateKeepsFortySixCharactersOfTheDescription) {
  const std::string sixty(60, 'd');
  Add(FileLine(EntryKind::Present, "LONG.ZIP", 10, sixty));
  Date("\rs", true);
  // Eight characters of date, one blank and 46 of the 60 characters make 55; the other 14 are cut
  // from the end.
  EXPECT_EQ(Description(1), "03/07/24 " + std::string(46, 'd'));
  EXPECT_EQ(Description(1).size(), 55u);
}

TEST_F(DatingTest, FileDateIsTheEntrysDateAndFollowsATouch) {
  AddFileOnDisk(EntryKind::Present, "FILE.ZIP", "Description");
  // F takes the date held in the entry, here 02/01/90. Touch must update that entry as well as the
  // disk, or the second F would put the old date again.
  Date("\rF", true);
  EXPECT_EQ(Description(1), "02/01/90 Description");
  Touch("\r");
  Date("\rf", true);
  EXPECT_EQ(Description(1), "03/07/24 Description") << "the old date is replaced, not kept";
}

TEST_F(DatingTest, QuestionAndEscapes) {
  // The colours are set by the test, so the check below shows that the question is drawn with the
  // Special setting.
  settings.Colors[Special] = {14, 1};
  Add(FileLine(EntryKind::Present, "FILE.ZIP", 10, "Description"));
  Add(FileLine(EntryKind::Present, "MORE.ZIP", 10, "More"));
  // Keys that answer nothing are ignored, then Escape drops the command.
  Date("1..2\rxq\r\x1b", true);
  EXPECT_EQ(screen.RowTrimmed(24).substr(0, 52), "put File date or System date in descr of lines 1..2 ");
  ExpectPcColors(screen, 1, 24, 14, 1);
  EXPECT_EQ(Description(1), "Description");
  EXPECT_FALSE(listing->Changed);
  // Here Escape comes at the first question, once for putting a date and once for removing it.
  Date("\x1b", true);
  Date("\x1b", false);
  Date("", true);  // the caller is gone
  Date("\r", true);  // ... at the F/S question
  EXPECT_EQ(Description(1), "Description");
  EXPECT_FALSE(listing->Changed);
}

TEST_F(DatingTest, ExtendedKeysDoNotAnswerTheFileOrSystemQuestion) {
  // Del (scan code 83, "S") and Ctrl-Left (115, "s") are keys of their own,
  // not the letter S. Del comes as the caller's terminal sends it: a NUL
  // right after the CR would be the end of a telnet Enter.
  const std::string del = "\x1b[3~";
  Add(FileLine(EntryKind::Present, "FILE.ZIP", 10, "Description"));
  // Had either key counted as S, the description would now begin with 03/07/24. The Escape then
  // leaves the question that is still open.
  Date("\r" + del + Ext(115) + "\x1b", true);
  EXPECT_EQ(Description(1), "Description");
  EXPECT_FALSE(listing->Changed);
  // After the ignored Del the question still takes F, which gives the date of the entry and not
  // that of the clock.
  Date("\r" + del + "F", true);
  EXPECT_EQ(Description(1), "02/01/90 Description");
}

// A doorway-mode terminal sends Del as a PC key pair of its own, in a later
// read than the Enter before it: Del, not the S of its scan code.
TEST_F(DatingTest, ADoorwayKeyPairAfterTheEnterIsItsKey) {
  Add(FileLine(EntryKind::Present, "FILE.ZIP", 10, "Description"));
  RunWithKeyReads({"\r", kDel, Ext(115), "\x1b"}, [&] {
    EditorState state(*listing, areas);
    state.CurrentLine = 1;
    state.TopLine = 1;
    DateDescriptions(state, true);
  });
  EXPECT_EQ(Description(1), "Description");
  EXPECT_FALSE(listing->Changed);
}

// A date is eight characters, digits and slashes in fixed places, followed by a blank or the end
// of the text. "12/01/1989" begins with "12/01/19", which has the form, but an 8 follows, so it
// stays. Only one blank goes with the date, and the values of month and day are not checked.
TEST_F(DatingTest, RemovingTakesOnlyAnEightCharacterDate) {
  struct Case {
    const char* before;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"12/01/89 An upload", "An upload"},
      {"12/01/89", ""},
      {"13/45/99 Month and day unchecked", "Month and day unchecked"},
      {"1/2/90 Too short", "1/2/90 Too short"},
      {"12/01/1989 Too long", "12/01/1989 Too long"},
      {"12-01-89 Wrong separators", "12-01-89 Wrong separators"},
      {"12/0a/89 Not digits", "12/0a/89 Not digits"},
      {" 12/01/89 Leading blank", " 12/01/89 Leading blank"},
      {"12/01/89  Two blanks", " Two blanks"},
      {"", ""},
  };
  NewListing(20);
  for (const Case& c : cases) Add(FileLine(EntryKind::Present, "F.ZIP", 10, c.before));
  // The range reaches beyond the ten entries; the lines that exist are still handled.
  Date("1..20\r", false);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Description(static_cast<int>(i) + 1), cases[i].after) << cases[i].before;
  }
  EXPECT_TRUE(listing->Changed);
}

TEST_F(DatingTest, RemovingMarksTheListingChangedEvenWithoutADate) {
  Add(FileLine(EntryKind::Present, "F.ZIP", 10, "No date here"));
  Date("\r", false);
  EXPECT_EQ(Description(1), "No date here");
  // The flag says that a listed file was handled, not that its text became different.
  EXPECT_TRUE(listing->Changed);
}

TEST_F(DatingTest, OnlyPresentEntriesAreDated) {
  Add(CommentLine("12/01/89 A comment"));
  Add(FileLine(EntryKind::Orphan, "STRAY.ARC", 10, "Orphan"));
  Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "12/01/89 Went away"));
  Add(FileLine(EntryKind::Present, "HERE.ZIP", 10, "Here"));
  Date("1..4\rS", true);
  EXPECT_EQ(listing->Entry(1).Text, "12/01/89 A comment");
  EXPECT_EQ(Description(2), "Orphan");
  EXPECT_EQ(Description(3), "12/01/89 Went away");
  EXPECT_EQ(Description(4), "03/07/24 Here");
  // Removing follows the same rule as putting: the missing file keeps its date although the text
  // has the right form.
  Date("1..4\r", false);
  EXPECT_EQ(Description(3), "12/01/89 Went away");
  EXPECT_EQ(Description(4), "Here");
}

TEST_F(DatingTest, MarkedEntriesAndLinesOffThePage) {
  MakeFiles(40);
  listing->Entry(3).Marked = true;
  listing->Entry(30).Marked = true;
  // M ends the first answer without Enter, so S goes straight to the second question.
  const std::string output = Date("MS", true, 1, 1);
  EXPECT_EQ(Description(3), "03/07/24 File number 3");
  EXPECT_EQ(Description(30), "03/07/24 File number 30");
  EXPECT_EQ(Description(4), "File number 4");
  EXPECT_EQ(Occurrences(output, "F00003.ZIP"), 1);
  EXPECT_EQ(Occurrences(output, "F00030.ZIP"), 0) << "line 30 is not on the page";
}

TEST_F(DatingTest, EmptyListingAsksNothing) {
  NewListing(10);
  // The keys are queued so that a question, if one were asked, would be answered; the empty output
  // shows that none was.
  EXPECT_EQ(Date("\rS", true, 0), "");
  EXPECT_EQ(Date("\r", false, 0), "");
  EXPECT_EQ(Touch("\r", 0), "");
}

// ------------------------------------------------------------ Ctrl-T

TEST_F(DatingTest, TouchSetsDiskAndListingWithoutDrawingWhenDatesAreHidden) {
  AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
  AddFileOnDisk(EntryKind::Orphan, "STRAY.ARC", "Orphan");
  AddFileOnDisk(EntryKind::Present, "TWO.ZIP", "Two");
  const uint32_t old = DiskTime("STRAY.ARC");
  // The range names its lines itself, so the cursor at 5, past the last entry, plays no part.
  const std::string output = Touch("1..3\r", 5);
  const uint32_t now = dos::PackDosTime(kNow);
  EXPECT_EQ(DiskTime("ONE.ZIP"), now);
  EXPECT_EQ(DiskTime("TWO.ZIP"), now);
  EXPECT_EQ(DiskTime("STRAY.ARC"), old) << "orphans are not touched";
  EXPECT_EQ(listing->Entry(1).FileTime, now);
  EXPECT_EQ(listing->Entry(1).DateText, "03/07/24");
  EXPECT_EQ(listing->Entry(2).DateText, "02/01/90");
  EXPECT_TRUE(listing->Changed);
  EXPECT_EQ(output.find("ONE.ZIP"), std::string::npos) << "without SHOW DATE nothing is drawn";
}

// Without sysop rights a link in the area is touched itself, never the file
// outside the areas it points to; with them a linked file is a file.
TEST_F(DatingTest, WithoutSysopRightsTouchChangesTheLinkNotTheFileItNames) {
  bbs->WriteFileDated("OUTSIDE/TARGET.TXT", 10, 0x14410000);
  // A relative link is resolved from the directory it lies in, so the two steps up lead from
  // BBS/UPLOADS to the root of the tree.
  std::filesystem::create_symlink("../../OUTSIDE/TARGET.TXT", bbs->Host(InArea("LNK.TXT")));
  Add(FileLine(EntryKind::Present, "LNK.TXT", 10, "A link"));
  settings.Sysop = false;
  Touch("\r");
  uint32_t outside = 0;
  ASSERT_TRUE(dos::GetFileTime("C:\\OUTSIDE\\TARGET.TXT", outside));
  EXPECT_EQ(outside, 0x14410000u);
  struct stat link {};
  // lstat gives the time of the link itself; stat would follow it and report the file outside.
  ASSERT_EQ(lstat(bbs->Host(InArea("LNK.TXT")).c_str(), &link), 0);
  EXPECT_EQ(dos::DosTimeFromHost(link.st_mtime), dos::PackDosTime(kNow));
  // The same entry is touched again, now with sysop rights, and the time is read through the name
  // of the link.
  settings.Sysop = true;
  Touch("\r");
  EXPECT_EQ(DiskTime("LNK.TXT"), dos::PackDosTime(kNow));
}

TEST_F(DatingTest, TouchWithShowDateRedrawsTheLines) {
  settings.ShowDate = true;
  AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
  Touch("\r");
  // With SHOW DATE the date is a column of its own after the size, so a touched line has to be
  // drawn again to show its new date.
  EXPECT_EQ(screen.RowTrimmed(2), "  1*ONE.ZIP" + std::string(10, ' ') + "100 03/07/24  One");
}

TEST_F(DatingTest, TouchReportsAFileThatIsGoneAndGoesOn) {
  settings.Colors[Error] = {15, 4};
  AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
  Add(FileLine(EntryKind::Present, "GONE.ZIP", 10, "Deleted outside"));
  AddFileOnDisk(EntryKind::Present, "THREE.ZIP", "Three");
  // The blank after Enter is the key that the message about the second file waits for.
  Touch("1..3\r ");
  EXPECT_EQ(screen.RowTrimmed(24), "Touch - C:\\BBS\\UPLOADS\\GONE.ZIP file not found  (press key)");
  ExpectPcColors(screen, 1, 24, 15, 4);
  const uint32_t now = dos::PackDosTime(kNow);
  EXPECT_EQ(DiskTime("ONE.ZIP"), now);
  EXPECT_EQ(DiskTime("THREE.ZIP"), now) << "the next file is touched after the message";
  EXPECT_EQ(listing->Entry(2).DateText, "02/01/90") << "the failed entry keeps its date";
  // This is the packed form of 02/01/90: the upper half, 0x1441, holds year 10 counted from 1980,
  // month 2 and day 1, and the lower half is midnight.
  EXPECT_EQ(listing->Entry(2).FileTime, 0x14410000u);
  EXPECT_EQ(listing->Entry(3).DateText, "03/07/24");
}

TEST_F(DatingTest, ReadOnlyFileGetsItsDateToo) {
  AddFileOnDisk(EntryKind::Present, "LOCKED.ZIP", "Read-only");
  // The owner of a file may set its times without write permission, but an ordinary user could not
  // open it for writing. Touching must therefore not depend on such an open.
  chmod(bbs->Host(InArea("LOCKED.ZIP")).c_str(), 0444);
  Touch("\r");
  EXPECT_EQ(DiskTime("LOCKED.ZIP"), dos::PackDosTime(kNow));
  EXPECT_EQ(listing->Entry(1).DateText, "03/07/24");
  EXPECT_EQ(bbs->ReadFile(InArea("LOCKED.ZIP")), std::string(100, 'x')) << "the contents stay";
}

TEST_F(DatingTest, ExtendedKeyAtTheTouchMessageIsReadWhole) {
  // PgDn (0, 81 = Q) at the message goes on with the next file and leaves
  // nothing behind for the editor to take as a command.
  Add(FileLine(EntryKind::Present, "GONE.ZIP", 10, "Deleted outside"));
  AddFileOnDisk(EntryKind::Present, "TWO.ZIP", "Two");
  const EditorRun run = Run(std::string("\x14") + "1..2\r" + kPgDn + kDown + "Q");
  EXPECT_EQ(DiskTime("TWO.ZIP"), dos::PackDosTime(kNow));
  EXPECT_EQ(run.currentLine, 2) << "Down after the command moved the cursor";
  EXPECT_FALSE(run.callerGone);
}

TEST_F(DatingTest, EscapeAtTheTouchMessageStops) {
  AddFileOnDisk(EntryKind::Present, "ONE.ZIP", "One");
  Add(FileLine(EntryKind::Present, "GONE.ZIP", 10, "Deleted outside"));
  AddFileOnDisk(EntryKind::Present, "THREE.ZIP", "Three");
  // Escape at the message ends the command, but the file touched before it keeps its new date and
  // the listing counts as changed.
  Touch("1..3\r\x1b");
  EXPECT_EQ(DiskTime("ONE.ZIP"), dos::PackDosTime(kNow));
  EXPECT_EQ(DiskTime("THREE.ZIP"), 0x14410000u);
  EXPECT_EQ(listing->Entry(3).DateText, "02/01/90");
  EXPECT_TRUE(listing->Changed);
}

TEST_F(DatingTest, OneClockReadingPerCommandAcrossMidnight) {
  // The first reading is the last second of a day; every later one is the
  // next day. One command gives all its lines the moment of its one reading.
  int readings = 0;
  // The counter is shared with the test body, which can set it back to make the next reading the
  // first one again.
  dos::SetClock([&] {
    return readings++ == 0 ? dos::DateTime{2024, 3, 7, 23, 59, 58} : dos::DateTime{2024, 3, 8, 0, 0, 2};
  });
  for (int i = 1; i <= 3; ++i) AddFileOnDisk(EntryKind::Present, GeneratedName(i), "File");
  Touch("1..3\r");
  const uint32_t first = dos::PackDosTime({2024, 3, 7, 23, 59, 58});
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(DiskTime(GeneratedName(i)), first) << i;
    EXPECT_EQ(listing->Entry(i).FileTime, first) << i;
    EXPECT_EQ(listing->Entry(i).DateText, "03/07/24") << "date text and packed date agree, line " << i;
  }

  // Setting the count back puts the clock before midnight again, so Date is tested across the same
  // change of day.
  readings = 0;
  Date("1..3\rS", true);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Description(i), "03/07/24 File") << i;
}

TEST_F(DatingTest, TouchOnMarkedEntriesAndEscape) {
  for (int i = 1; i <= 3; ++i) AddFileOnDisk(EntryKind::Present, GeneratedName(i), "File");
  listing->Entry(2).Marked = true;
  Touch("\x1b");
  EXPECT_EQ(DiskTime(GeneratedName(2)), 0x14410000u);
  EXPECT_FALSE(listing->Changed);
  Touch("M");
  EXPECT_EQ(DiskTime(GeneratedName(1)), 0x14410000u);
  EXPECT_EQ(DiskTime(GeneratedName(2)), dos::PackDosTime(kNow));
  EXPECT_EQ(DiskTime(GeneratedName(3)), 0x14410000u);
}

}  // namespace
}  // namespace kvl::test
