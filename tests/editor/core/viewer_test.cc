// The file viewer: text or hex by the first 256 bytes, pages of 22 lines and
// blocks of 256 bytes with their exact layout, the keys between pages and
// the one after the last, control bytes in text lines, the Not Found line,
// and which entries V looks at.
#include "editor/core/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "editor/core/archive_listing.h"
#include "editor/core/command_bar.h"
#include "editor_fixture.h"
#include "platform/dos_time.h"
#include "support/archive_maker.h"
#include "platform/fault_injection.h"
#include "platform/held_directories.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

const std::string kDir = "C:\\BBS\\UPLOADS\\";

// Lines "Line 1" .. "Line n", each ended by CR LF.
std::string TextLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// Bytes 0, 1, 2 ... of a file of `size` bytes (byte i is i modulo 256).
std::string CountingBytes(int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(i % 256);
  return bytes;
}

struct ViewRun {
  std::string output;
  uint8_t keyLeft = 0;  // the next key the viewer left unread (27: none left)
  bool callerGone = false;
};

class ViewerTest : public AreaOnDiskTest {
 protected:
  void File(const std::string& name, const std::string& bytes) { bbs->WriteFile("BBS/UPLOADS/" + name, bytes); }

  // Views a file of the area with the keys typed ahead, then reads the key
  // the viewer left.
  ViewRun View(const std::string& name, const std::string& keys) {
    ViewRun run;
    run.output = RunWithKeys(keys, [&] {
      ViewFile(kDir + name);
      run.keyLeft = GetKey();
    });
    run.callerGone = CallerWentAway();
    return run;
  }

  static void ExpectBlankRows(const VtScreen& screen, int first, int last) {
    for (int row = first; row <= last; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << "row " << row;
  }

};

TEST_F(ViewerTest, TextFileOfThirtyLines) {
  File("LINES.TXT", TextLines(30));
  // Q on the first page: back at once.
  ViewRun first = View("LINES.TXT", "QX");
  EXPECT_EQ(first.keyLeft, 'X');
  VtScreen page1;
  page1.Feed(first.output);
  for (int line = 1; line <= 22; ++line) EXPECT_EQ(page1.RowTrimmed(line + 1), "Line " + std::to_string(line));
  EXPECT_EQ(Occurrences(first.output, "Line 23"), 0);
  EXPECT_EQ(page1.CursorCol(), 79);
  EXPECT_EQ(page1.CursorRow(), 24);

  // Any key shows lines 23 to 30 on rows 2 to 9; the file has ended, so one
  // more key returns.
  ViewRun all = View("LINES.TXT", " zX");
  EXPECT_EQ(all.keyLeft, 'X');
  VtScreen page2;
  page2.Feed(all.output);
  for (int line = 23; line <= 30; ++line) EXPECT_EQ(page2.RowTrimmed(line - 21), "Line " + std::to_string(line));
  ExpectBlankRows(page2, 10, 23);

  // q acts as Q.
  EXPECT_EQ(View("LINES.TXT", "qX").keyLeft, 'X');
}

// Under LIST ARCHIVES an archive is listed, 20 entries a page below its
// heading; without the setting it is the design's hex view, and a file that
// is no archive is shown as before.
TEST_F(ViewerTest, ArchivesAreListedUnderListArchives) {
  std::vector<ArchivedFile> files;
  const int64_t noon = 1262347200;  // 2010-01-01 12:00 UTC
  for (int i = 1; i <= 25; ++i) files.emplace_back("FILE" + std::to_string(i) + ".TXT", std::string(i * 100, 'x'), noon);
  File("MANY.ZIP", MakeArchive(ArchiveKind::Zip, files));
  File("LINES.TXT", TextLines(3));
  EXPECT_NE(View("MANY.ZIP", "aX").output.find("Block 1"), std::string::npos) << "off: the hex view";

  settings.ListArchives = true;
  ViewRun first = View("MANY.ZIP", "QX");
  EXPECT_EQ(first.keyLeft, 'X');
  VtScreen page1;
  page1.Feed(first.output);
  EXPECT_EQ(page1.RowTrimmed(2), "ZIP 2.0 (deflation) archive, 25 entries");
  EXPECT_EQ(page1.RowTrimmed(3), "      Size  Date      Name");
  const std::string date = DateTextOf(dos::DosTimeFromHost(noon));
  EXPECT_EQ(page1.RowTrimmed(4), "       100  " + date + "  FILE1.TXT");
  EXPECT_EQ(page1.RowTrimmed(23), "      2000  " + date + "  FILE20.TXT");
  ExpectPcColors(page1, 1, 2, 3, 0);  // Special

  ViewRun all = View("MANY.ZIP", " aX");
  EXPECT_EQ(all.keyLeft, 'X') << "a key for the second page, one after the last";
  VtScreen page2;
  page2.Feed(all.output);
  EXPECT_EQ(page2.RowTrimmed(2), "ZIP 2.0 (deflation) archive, 25 entries");
  EXPECT_EQ(page2.RowTrimmed(8), "      2500  " + date + "  FILE25.TXT");
  ExpectBlankRows(page2, 9, 23);

  VtScreen text;
  text.Feed(View("LINES.TXT", "aX").output);
  EXPECT_EQ(text.RowTrimmed(2), "Line 1");
}

TEST(ArchiveListingTest, RowsAndHeadings) {
  struct Case {
    dos::ArchiveMember member;
    std::string row;
  };
  const uint32_t date = dos::PackDosTime({1995, 6, 14, 12, 30, 0});
  const Case cases[] = {
      {{"TETRIX/", 0, date, true}, "     <DIR>  06/14/95  TETRIX/"},
      {{"SIZE.UNKNOWN", -1, 0, false}, "         ?            SIZE.UNKNOWN"},
      {{"esc\x1b[2J\tbell\a", 5, date, false}, "         5  06/14/95  esc.[2J.bell."},
      {{std::string(100, 'n'), 12345678901, date, false}, "12345678901  06/14/95  " + std::string(56, 'n')},
      {{"Caf\xc3\xa9 \xe2\x82\xac.txt", 1, 0, false}, "         1            Caf\x82 ?.txt"},  // UTF-8
      {{"CAF\x82.TXT", 1, 0, false}, "         1            CAF\x82.TXT"},                      // CP437 as stored
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveEntryRow(c.member), c.row);

  dos::ArchiveContents contents{"7-Zip", {{"A", 1, 0, false}}};
  EXPECT_EQ(ArchiveHeading(contents, dos::ArchiveResult::Read), "7-Zip archive, 1 entry");
  EXPECT_EQ(ArchiveHeading(contents, dos::ArchiveResult::OverBound), "7-Zip archive, 1 entry (more than can be listed)");
  EXPECT_EQ(ArchiveHeading(contents, dos::ArchiveResult::Unreadable), "7-Zip archive, 1 entry (damaged after these)");
  EXPECT_TRUE(ShowsArchiveListing(contents, dos::ArchiveResult::Unreadable));
  EXPECT_FALSE(ShowsArchiveListing({}, dos::ArchiveResult::Unreadable)) << "nothing read: the hex view";
  EXPECT_FALSE(ShowsArchiveListing({}, dos::ArchiveResult::NotAnArchive));
  EXPECT_TRUE(ShowsArchiveListing({"ZIP", {}}, dos::ArchiveResult::Read)) << "an empty archive is listed";
}

TEST_F(ViewerTest, ShortTextFilesEndOnTheirOnlyPage) {
  // Ten lines: the first page is the last, and one key returns.
  File("TEN.TXT", TextLines(10));
  ViewRun ten = View("TEN.TXT", "aX");
  EXPECT_EQ(ten.keyLeft, 'X');
  // Exactly 22 lines: one page, no key in between.
  File("FULL.TXT", TextLines(22));
  ViewRun full = View("FULL.TXT", "aX");
  EXPECT_EQ(full.keyLeft, 'X');
  VtScreen screen;
  screen.Feed(full.output);
  EXPECT_EQ(screen.RowTrimmed(23), "Line 22");
  // An empty file counts as text: an empty page, one key.
  File("EMPTY.TXT", "");
  ViewRun empty = View("EMPTY.TXT", "aX");
  EXPECT_EQ(empty.keyLeft, 'X');
  VtScreen blank;
  std::string garbage;
  for (int row = 2; row <= 23; ++row) garbage += "\x1b[" + std::to_string(row) + ";1Hgarbage";
  blank.Feed(garbage + empty.output);
  ExpectBlankRows(blank, 2, 23);
}

TEST_F(ViewerTest, LongLinesAndLineEnds) {
  const std::string longLine(120, 'a');
  // A Linux line end, a CR LF, a Ctrl-Z that ends the file.
  File("MIXED.TXT", longLine + "\r\nunix line\nlast line\r\n\x1a" + "after the end\r\n");
  ViewRun run = View("MIXED.TXT", "a");
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.Row(2), std::string(79, 'a') + " ");
  EXPECT_EQ(screen.RowTrimmed(3), "unix line");
  EXPECT_EQ(screen.RowTrimmed(4), "last line");
  ExpectBlankRows(screen, 5, 23);
  EXPECT_EQ(Occurrences(run.output, "after the end"), 0);
}

TEST_F(ViewerTest, ControlBytesInTextLinesCannotMoveTheCursor) {
  // Tab, escape sequences, bell, backspace, form feed and a zero byte: all
  // allowed in a text file. A byte 4 after the first 256 keeps it text.
  std::string text = "a\tb\tc\r\n";
  text += "\x1b[2J\x1b[1;1Hcleared?\r\n";
  text += "bell\x07 back\x08 feed\x0c zero" + std::string(1, '\0') + "\r\n";
  text += std::string(300, 'x') + "\r\n";
  text += "late\x04 control\r\n";
  File("CTRL.TXT", text);
  ViewRun run = View("CTRL.TXT", "a");
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(2), "a       b       c");
  EXPECT_EQ(screen.RowTrimmed(3), ".[2J.[1;1Hcleared?");
  EXPECT_EQ(screen.RowTrimmed(4), "bell. back. feed. zero.");
  EXPECT_EQ(screen.RowTrimmed(5), std::string(79, 'x'));
  EXPECT_EQ(screen.RowTrimmed(6), "late. control");
  EXPECT_EQ(Occurrences(run.output, "\x07"), 0);
  // Tabs past column 79 do not push the row further.
  File("TABS.TXT", std::string(78, 'y') + "\t\tz\r\n");
  VtScreen tabs;
  tabs.Feed(View("TABS.TXT", "a").output);
  EXPECT_EQ(tabs.Row(2), std::string(78, 'y') + "  ");
  EXPECT_EQ(tabs.RowTrimmed(3), "");
}

TEST_F(ViewerTest, ControlByteInTheFirstBlockGivesHex) {
  File("NOTTEXT.TXT", "Plain words\x04 and more words\r\n");
  ViewRun run = View("NOTTEXT.TXT", "aX");
  EXPECT_EQ(run.keyLeft, 'X');
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(3), "Block 1");
  EXPECT_EQ(screen.RowTrimmed(4),
            "   0   50 6C 61 69 6E 20 77 6F-72 64 73 04 20 61 6E 64      Plain words. and");
  // Every control byte of the list makes a hex file; the others do not.
  for (int b : {1, 6, 14, 25, 28, 31}) {
    File("B.BIN", "text " + std::string(1, static_cast<char>(b)));
    EXPECT_EQ(Occurrences(View("B.BIN", "a").output, "Block 1"), 1) << b;
  }
  for (int b : {0, 7, 9, 13, 26, 27, 127, 200}) {
    File("B.BIN", "text " + std::string(1, static_cast<char>(b)));
    EXPECT_EQ(Occurrences(View("B.BIN", "a").output, "Block 1"), 0) << b;
  }
}

TEST_F(ViewerTest, HexFileOfThreeHundredBytes) {
  settings.Colors[Special] = {3, 0};
  settings.Colors[Normal] = {7, 0};
  File("DATA.BIN", CountingBytes(300));
  // Block 1 alone (Q).
  ViewRun first = View("DATA.BIN", "QX");
  EXPECT_EQ(first.keyLeft, 'X');
  VtScreen block1;
  block1.Feed(first.output);
  EXPECT_EQ(block1.RowTrimmed(3), "Block 1");
  EXPECT_EQ(block1.Row(4),
            "   0   00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F      ................    ");
  EXPECT_EQ(block1.At(31, 4).ch, '-');  // the 24th character of the hex area
  EXPECT_EQ(block1.RowTrimmed(6),
            "  32   20 21 22 23 24 25 26 27-28 29 2A 2B 2C 2D 2E 2F       !\"#$%&'()*+,-./");
  EXPECT_EQ(block1.RowTrimmed(8),
            "  64   40 41 42 43 44 45 46 47-48 49 4A 4B 4C 4D 4E 4F      @ABCDEFGHIJKLMNO");
  // 127 is not a character a terminal shows: "." keeps the column whole.
  EXPECT_EQ(block1.Row(11),
            " 112   70 71 72 73 74 75 76 77-78 79 7A 7B 7C 7D 7E 7F      pqrstuvwxyz{|}~.    ");
  EXPECT_EQ(Occurrences(first.output, "\x7f"), 0);
  EXPECT_EQ(block1.RowTrimmed(12),
            " 128   80 81 82 83 84 85 86 87-88 89 8A 8B 8C 8D 8E 8F      ................");
  EXPECT_EQ(block1.RowTrimmed(19),
            " 240   F0 F1 F2 F3 F4 F5 F6 F7-F8 F9 FA FB FC FD FE FF      ................");
  ExpectBlankRows(block1, 20, 23);
  ExpectPcColors(block1, 1, 3, 3, 0);   // "Block" in Special
  ExpectPcColors(block1, 4, 4, 3, 0);   // the offset in Special
  ExpectPcColors(block1, 8, 4, 7, 0);   // the bytes in Normal
  ExpectPcColors(block1, 61, 4, 7, 0);

  // A key shows block 2: bytes 256 to 299, then zeros; one more key returns.
  ViewRun all = View("DATA.BIN", " zX");
  EXPECT_EQ(all.keyLeft, 'X');
  VtScreen block2;
  block2.Feed(all.output);
  EXPECT_EQ(block2.RowTrimmed(3), "Block 2");
  EXPECT_EQ(block2.RowTrimmed(4),
            "   0   00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F      ................");
  EXPECT_EQ(block2.RowTrimmed(6),
            "  32   20 21 22 23 24 25 26 27-28 29 2A 2B 00 00 00 00       !\"#$%&'()*+....");
  EXPECT_EQ(block2.RowTrimmed(19),
            " 240   00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00      ................");
}

TEST_F(ViewerTest, HexFileOfExactlyOneBlockEndsAfterIt) {
  File("ONE.BIN", CountingBytes(256));
  EXPECT_EQ(View("ONE.BIN", "aX").keyLeft, 'X');
  File("TWO.BIN", CountingBytes(512));
  EXPECT_EQ(View("TWO.BIN", "abX").keyLeft, 'X');
}

TEST_F(ViewerTest, AnExtendedKeyCountsAsOneKey) {
  File("LINES.TXT", TextLines(30));
  // Down between the pages and Down after the last: neither leaves its scan
  // code (80, a "P") for the editor.
  EXPECT_EQ(View("LINES.TXT", kDown + kDown + "X").keyLeft, 'X');
  File("DATA.BIN", CountingBytes(300));
  EXPECT_EQ(View("DATA.BIN", kPgDn + kPgDn + "X").keyLeft, 'X');
}

TEST_F(ViewerTest, CallerGoneEndsTheViewing) {
  File("LONG.TXT", TextLines(200));
  ViewRun run = View("LONG.TXT", "");
  EXPECT_TRUE(run.callerGone);
  EXPECT_EQ(Occurrences(run.output, "Line 23\r\n"), 0);  // no page after the first
  File("BIG.BIN", CountingBytes(100000));
  EXPECT_EQ(Occurrences(View("BIG.BIN", "").output, "Block 2"), 0);
}

TEST_F(ViewerTest, FileThatCannotBeOpened) {
  settings.Colors[Error] = {15, 4};
  ViewRun run = View("GONE.ZIP", "aX");
  EXPECT_EQ(run.keyLeft, 'X');
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(24), "C:\\BBS\\UPLOADS\\GONE.ZIP Not Found - press any key ...");
  ExpectPcColors(screen, 1, 24, 15, 4);
  // A directory cannot be viewed either.
  bbs->MakeDir("BBS/UPLOADS/SUB");
  VtScreen dir;
  dir.Feed(View("SUB", "a").output);
  EXPECT_EQ(dir.RowTrimmed(24), "C:\\BBS\\UPLOADS\\SUB Not Found - press any key ...");
  // A long path keeps its end, and the line stays on row 24.
  const std::string deep = "C:\\" + std::string(40, 'D') + "\\" + std::string(8, 'E') + "\\" +
                           std::string(8, 'F') + "\\LOST.ZIP";
  VtScreen longScreen;
  longScreen.Feed(RunWithKeys("a", [&] { ViewFile(deep); }));
  const std::string row = longScreen.Row(24);
  const std::string message = " Not Found - press any key ... ";
  EXPECT_EQ(row.substr(0, 79), "..." + deep.substr(deep.size() - (79 - 3 - message.size())) + message);
  EXPECT_EQ(row[79], ' ');
  EXPECT_EQ(longScreen.RowTrimmed(25), "");
}

TEST_F(ViewerTest, ReadErrorEndsTheViewingWithAMessage) {
  // Reading a process's own memory from offset 0 fails with an I/O error
  // once the file is open.
  settings.Colors[Error] = {15, 4};
  ASSERT_EQ(symlink("/proc/self/mem", bbs->Host("BBS/UPLOADS/MEM.BIN").c_str()), 0);
  ViewRun run = View("MEM.BIN", "aX");
  EXPECT_EQ(run.keyLeft, 'X');  // one key for the message, none after it
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(24), "C:\\BBS\\UPLOADS\\MEM.BIN disk read error - press any key ...");
  ExpectPcColors(screen, 1, 24, 15, 4);
  EXPECT_FALSE(run.callerGone);
}

class ViewEntryTest : public ViewerTest {
 protected:
  void MakeArea() {
    NewListing(20);
    Add(CommentLine(" Files of the month"));
    Add(FileLine(EntryKind::Present, "README.TXT", 10, "Read me"));
    Add(FileLine(EntryKind::Missing, "GONE.ZIP", 0, "Gone"));
    Add(FileLine(EntryKind::Orphan, "NEW.BIN", 300, "Orphan"));
    File("README.TXT", "Hello there\r\n");
    File("NEW.BIN", CountingBytes(300));
  }
  // V on one line; the output and whether the page is to be drawn again.
  std::string ViewLine(int line, const std::string& keys, bool* redraw = nullptr) {
    return WithState(
        [&](EditorState& state) {
          state.CurrentLine = line;
          state.RedrawPage = false;
          ViewEntry(state);
          if (redraw) *redraw = state.RedrawPage;
        },
        keys);
  }
};

TEST_F(ViewEntryTest, PresentFileIsShownAndThePageComesBack) {
  MakeArea();
  bool redraw = false;
  const std::string out = ViewLine(2, "a", &redraw);
  EXPECT_TRUE(redraw);
  VtScreen screen;
  screen.Feed(out);
  EXPECT_EQ(screen.RowTrimmed(2), "Hello there");
  EXPECT_EQ(screen.RowTrimmed(24), "viewing: README.TXT          Quit   or   any other key ...");
  std::string bar = CommandBar();
  while (!bar.empty() && bar.back() == ' ') bar.pop_back();
  EXPECT_EQ(screen.RowTrimmed(23), bar);

  // An orphan is a file on disk too: block 1 of its hex view.
  VtScreen orphan;
  orphan.Feed(ViewLine(4, "Q"));
  EXPECT_EQ(orphan.RowTrimmed(3), "Block 1");
  EXPECT_EQ(orphan.RowTrimmed(24), "viewing: NEW.BIN          Quit   or   any other key ...");
}

// Without sysop rights a link in the area is not read through to a file
// outside the offered areas; with them, a linked file is a file.
TEST_F(ViewEntryTest, WithoutSysopRightsALinkToAFileOutsideIsNotShown) {
  NewListing(5);
  Add(FileLine(EntryKind::Present, "LNK.TXT", 10, "A link"));
  Add(FileLine(EntryKind::Present, "OWN.TXT", 10, "A file"));
  File("OWN.TXT", "own text\r\n");
  bbs->WriteFile("OUTSIDE/SECRET.TXT", "the secret\r\n");
  std::filesystem::create_symlink("../../OUTSIDE/SECRET.TXT", bbs->Host("BBS/UPLOADS/LNK.TXT"));
  settings.Sysop = false;
  ASSERT_TRUE(dos::HoldDirectory("C:\\BBS\\UPLOADS"));
  VtScreen own;
  own.Feed(ViewLine(2, "a"));
  EXPECT_EQ(own.RowTrimmed(2), "own text");
  VtScreen refused;
  refused.Feed(ViewLine(1, "a"));
  EXPECT_EQ(refused.Dump().find("the secret"), std::string::npos);
  EXPECT_EQ(refused.RowTrimmed(24), "C:\\BBS\\UPLOADS\\LNK.TXT file access denied - press any key ...");
  settings.Sysop = true;
  VtScreen shown;
  shown.Feed(ViewLine(1, "a"));
  EXPECT_EQ(shown.RowTrimmed(2), "the secret");
}

// The file is opened first and judged on what was opened: a link to a file
// outside swapped in for the file just before any of the viewer's opens
// (the review's loop of exchanges, made deterministic) shows nothing of it.
TEST_F(ViewEntryTest, ALinkSwappedInBeforeAnOpenShowsNothing) {
  NewListing(5);
  Add(FileLine(EntryKind::Present, "DOC.TXT", 10, "A document"));
  File("DOC.TXT", "the document\r\n");
  bbs->WriteFile("OUTSIDE/SECRET.TXT", "the secret\r\n");
  std::filesystem::create_symlink("../../OUTSIDE/SECRET.TXT", bbs->Host("BBS/UPLOADS/.swap"));
  settings.Sysop = false;
  ASSERT_TRUE(dos::HoldDirectory("C:\\BBS\\UPLOADS"));
  const std::string doc = bbs->Host("BBS/UPLOADS/DOC.TXT");
  const std::string swap = bbs->Host("BBS/UPLOADS/.swap");
  const auto exchange = [&] { ASSERT_EQ(renameat2(AT_FDCWD, doc.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0); };
  // The first open finds the link itself and opens what it names (a second
  // open); or the first finds the file and the text view's open the link.
  for (int nth = 1; nth <= 2; ++nth) {
    SCOPED_TRACE("swapped before open " + std::to_string(nth));
    bool swapped = false;
    dos::ClearFault();  // the calls are counted from here
    dos::SetCallHook(dos::FaultOp::Open, nth, [&] {
      exchange();
      swapped = true;
    });
    VtScreen screen;
    screen.Feed(ViewLine(1, "aa"));
    dos::ClearFault();
    EXPECT_EQ(screen.Dump().find("the secret"), std::string::npos) << screen.Dump();
    ASSERT_TRUE(swapped);
    exchange();
  }
}

TEST_F(ViewEntryTest, MissingFilesCommentsAndEmptyListingsShowNothing) {
  MakeArea();
  bool redraw = true;
  EXPECT_EQ(ViewLine(1, "", &redraw), "");
  EXPECT_FALSE(redraw);
  EXPECT_EQ(ViewLine(3, "", &redraw), "");
  EXPECT_FALSE(redraw);
  NewListing(10);  // Count 0, no entries
  EXPECT_EQ(ViewLine(0, "", &redraw), "");
  EXPECT_FALSE(redraw);
}

TEST_F(ViewEntryTest, VInTheEditorLoop) {
  MakeArea();
  // Down to README.TXT, V, a key after its only page, Q.
  EditorRun run = Run(kDown + "VaQ");
  EXPECT_EQ(run.currentLine, 2);
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(Occurrences(run.output, "Hello there"), 1);
  // The page is back after the viewing.
  EXPECT_EQ(screen.RowTrimmed(3), "  2*README.TXT        10 Read me");
}

}  // namespace
}  // namespace kvl::test
