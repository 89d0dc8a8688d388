// Move and copy between areas: the files on disk, the other area's FILES.BBS
// and its backup, the listing afterwards, and what a failure leaves behind.
#include "editor/commands/transfer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "records/settings.h"
#include "editor/core/editor_state.h"
#include "platform/fault_injection.h"
#include "platform/file_ops.h"
#include "platform/held_directories.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "store/catalogue_names.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/ordinary_user.h"
#include "support/screen.h"
#include "support/temp_bbs.h"
#include "support/two_areas.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kJune1995 = 0x1ECF528F;  // 06/15/95 10:20:30
constexpr int kOnD = 3;

// Area 1 is C:\FILES\ONE (the one edited), area 2 C:\FILES\TWO on the same
// drive, area 3 D:\TARGET on another drive.
class TransferTest : public TwoAreasTest {
 protected:
  TransferTest() : TwoAreasTest(/*withDriveD=*/true, 4) {}
  void SetUp() override {
    TwoAreasTest::SetUp();
    fs::create_directories(OnD(""));
    areas.Slots[kOnD] = MakeArea("D:\\", "TARGET");
  }
  std::string OnD(const std::string& name) const { return bbs->RootD() + "/TARGET/" + name; }
  std::string ReadOnD(const std::string& name) const {
    std::ifstream in(OnD(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // As the start-up check holds the areas' directories.
  void HoldAreas() {
    for (int n : {kOne, kTwo, kOnD}) ASSERT_TRUE(dos::HoldDirectory(areas.Area(n)->Folder()));
  }

  // Loads area 1 from disk.
  void Load() { LoadOne(200); }

  // Runs the transfer from area 1 with the keys typed ahead.
  int Run(int first, int last, int target, bool keep, bool byRange = true, const std::string& keys = "") {
    int result = -1;
    output = RunWithKeys(keys, [&] {
      EditorState state(*listing, areas);
      state.RedrawPage = false;
      state.CurrentLine = 1;
      result = TransferEntries(state, first, last, kOne, target, keep, byRange);
      redrawn = state.RedrawPage;
      currentLine = state.CurrentLine;
    });
    screen.Feed(output);
    return result;
  }

  // The same with a disk that fills up after 4 KB of any file (the largest
  // file the process may write), as a full target drive.
  int RunWithSmallDisk(int first, int last, int target, bool keep) {
    int result = -1;
    output = RunWithKeys("x", [&] {
      EditorState state(*listing, areas);
      struct rlimit before {};
      getrlimit(RLIMIT_FSIZE, &before);
      struct rlimit small = before;
      small.rlim_cur = 4096;
      void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &small);
      result = TransferEntries(state, first, last, kOne, target, keep, /*byRange=*/true);
      setrlimit(RLIMIT_FSIZE, &before);
      signal(SIGXFSZ, previous);
    });
    screen.Feed(output);
    return result;
  }

  // The listing as "P A.ZIP", "C text", "M NAME", "O NAME", "T NAME".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& e = listing->Entry(i);
      switch (e.Kind) {
        case EntryKind::Comment: lines.push_back("C " + e.Text.str()); break;
        case EntryKind::Present: lines.push_back("P " + e.Name.str()); break;
        case EntryKind::Missing: lines.push_back("M " + e.Name.str()); break;
        case EntryKind::Orphan: lines.push_back("O " + e.Name.str()); break;
        default: lines.push_back("? " + e.Name.str()); break;
      }
    }
    return lines;
  }

  static std::set<std::string> NamesIn(const std::string& hostDir) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(hostDir)) names.insert(item.path().filename().string());
    return names;
  }

  static ino_t Inode(const std::string& host) {
    struct stat info {};
    stat(host.c_str(), &info);
    return info.st_ino;
  }

  static uint32_t DosTimeOf(const std::string& dosPath) {
    uint32_t packed = 0;
    EXPECT_TRUE(dos::GetFileTime(dosPath, packed)) << dosPath;
    dos::TakeIoResult();
    return packed;
  }

  int currentLine = 0;
};

TEST_F(TransferTest, MoveOnOneDriveRenamesTheFileAndPutsItsLineAfterTheMarkerLine) {
  bbs->WriteFile(One("FILES.BBS"), "-- Uploads\r\nA.ZIP  Alpha\r\nB.ZIP  Beta\r\n");
  bbs->WriteFileDated(One("A.ZIP"), 300, kJune1995);
  bbs->WriteFileDated(One("B.ZIP"), 20, kJune1995);
  const std::string oldList = "-- Area two\r\n-*- new files -*-\r\nOLD.ZIP      Old\r\n-*- again\r\n\x1a";
  bbs->WriteFile(Two("FILES.BBS"), oldList);
  Load();
  const ino_t inode = Inode(bbs->Host(One("A.ZIP")));

  EXPECT_EQ(Run(2, 2, kTwo, /*keep=*/false), 0);

  EXPECT_FALSE(bbs->Exists(One("A.ZIP")));
  EXPECT_EQ(Inode(bbs->Host(Two("A.ZIP"))), inode) << "renamed, not copied";
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")),
            "-- Area two\r\n-*- new files -*-\r\nA.ZIP        Alpha\r\nOLD.ZIP      Old\r\n-*- again\r\n\x1a");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BAK")), oldList);
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"A.ZIP", "FILES.BAK", "FILES.BBS"}));
  EXPECT_TRUE(areas.Area(kTwo)->BackupMade);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C -- Uploads", "P B.ZIP"}));
  EXPECT_FALSE(listing->Changed) << "the caller sets Changed";
}

// Under LONG NAMES a long file moves and copies with its spelling, on one
// drive and to another, and its line goes whole into the other catalogue,
// long lines of that catalogue kept whole. Loaded without the setting, the
// other area shows that line as the DOS design reads it: the name cut to 12
// and Missing, the file unseen.
TEST_F(TransferTest, LongNamesTravelWithTheirSpellingIntoAnAreaWithOrWithoutTheSetting) {
  settings.LongNames = true;
  const std::string oldLong = std::string(200, 'o') + ".tar.gz Kept whole";
  bbs->WriteFile(One("FILES.BBS"), "LINUX-6.1.TAR.XZ The kernel\r\nreadme.first.txt Read me\r\n");
  bbs->WriteFileDated(One("linux-6.1.tar.xz"), 300, kJune1995);
  bbs->WriteFileDated(One("readme.first.txt"), 20, kJune1995);
  bbs->WriteFile(Two("FILES.BBS"), "-*- new files -*-\r\n" + oldLong + "\r\n");
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false), 0);
  EXPECT_FALSE(bbs->Exists(One("linux-6.1.tar.xz")));
  EXPECT_TRUE(bbs->Exists(Two("linux-6.1.tar.xz")));
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")),
            "-*- new files -*-\r\nlinux-6.1.tar.xz The kernel\r\n" + oldLong + "\r\n\x1a");
  EXPECT_EQ(Run(1, 1, kOnD, /*keep=*/true), 0);
  EXPECT_TRUE(bbs->Exists(One("readme.first.txt")));
  EXPECT_EQ(ReadOnD("readme.first.txt").size(), 20u);
  EXPECT_EQ(ReadOnD("FILES.BBS"), "readme.first.txt Read me\r\n\x1a");

  settings.LongNames = false;
  AreaListing two(200);
  int result = -1;
  LoadArea(two, "C:\\FILES\\TWO", result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(two.Count, 3);
  EXPECT_EQ(two.Entry(2).Name.str(), "LINUX-6.1.TA");
  EXPECT_EQ(two.Entry(2).Kind, EntryKind::Missing);
}

// A move reads each directory a bounded number of times, however many files
// it carries, on one drive (renames) and to another (copies).
TEST_F(TransferTest, AMoveReadsEachDirectoryTheSameNumberOfTimesForFewFilesAndMany) {
  bbs->WriteFile(Two("files.bbs"), "-*- new\r\nold.zip Old\r\n");
  std::vector<int> reads;
  for (int target : {kTwo, kOnD}) {
    for (int files : {2, 24}) {
      SCOPED_TRACE(std::to_string(target) + " " + std::to_string(files));
      std::string catalogue;
      for (int i = 0; i < files; ++i) {
        const std::string name = "m" + std::to_string(reads.size()) + "_" + std::to_string(i) + ".zip";
        bbs->WriteFile(One(name), "x");
        catalogue += name + " Moved file\r\n";
      }
      bbs->WriteFile(One("files.bbs"), catalogue);
      Load();
      dos::ResetCallCounts();
      ASSERT_EQ(Run(1, files, target, /*keep=*/false), 0);
      ASSERT_EQ(listing->Count, 0);
      reads.push_back(dos::CallCount(dos::CountedCall::DirectoryRead));
      EXPECT_LE(reads.back(), 4);
    }
  }
  EXPECT_EQ(reads[0], reads[1]);
  EXPECT_EQ(reads[2], reads[3]);
}

TEST_F(TransferTest, MoveToAnotherDriveCopiesTheFileWithItsDateAndDeletesTheSource) {
  std::string bytes;
  for (int i = 0; i < 700000; ++i) bytes += static_cast<char>((i * 7 + i / 1000) % 251);
  bbs->WriteFile(One("BIG.BIN"), bytes);
  ASSERT_TRUE(dos::SetFileTime("C:\\FILES\\ONE\\BIG.BIN", kJune1995));
  bbs->WriteFile(One("FILES.BBS"), "BIG.BIN  The big one\r\n");
  Load();

  EXPECT_EQ(Run(1, 1, kOnD, /*keep=*/false), 0);

  EXPECT_FALSE(bbs->Exists(One("BIG.BIN")));
  EXPECT_EQ(ReadOnD("BIG.BIN"), bytes);
  EXPECT_EQ(DosTimeOf("D:\\TARGET\\BIG.BIN"), kJune1995);
  EXPECT_EQ(ReadOnD("FILES.BBS"), "BIG.BIN      The big one\r\n\x1a");
  EXPECT_EQ(NamesIn(OnD("")), (std::set<std::string>{"BIG.BIN", "FILES.BBS"}));
  EXPECT_TRUE(areas.Area(kOnD)->BackupMade);
  EXPECT_EQ(listing->Count, 0);
  EXPECT_EQ(currentLine, 0);
}

// The DOS rule for read-only files holds for a copied move's sources: a
// read-only one stays (judged by the file a link names), the others go.
TEST_F(TransferTest, AMoveAcrossDrivesLeavesAReadOnlySourceInPlace) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\nB.ZIP  Beta\r\nL.ZIP  Link\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(One("B.ZIP"), "B");
  bbs->WriteFile(One("R.BIN"), "R");
  fs::create_symlink("R.BIN", bbs->Host(One("L.ZIP")));
  for (const char* name : {"A.ZIP", "R.BIN"}) fs::permissions(bbs->Host(One(name)), fs::perms::owner_read);
  Load();

  EXPECT_EQ(Run(1, 3, kOnD, /*keep=*/false), 0);

  EXPECT_EQ(ReadOnD("A.ZIP"), "A");
  EXPECT_EQ(ReadOnD("B.ZIP"), "B");
  EXPECT_EQ(ReadOnD("L.ZIP"), "R");
  EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "A");
  EXPECT_FALSE(bbs->Exists(One("B.ZIP")));
  EXPECT_TRUE(fs::is_symlink(bbs->Host(One("L.ZIP"))));
}

TEST_F(TransferTest, CopyKeepsTheEntriesAndAnOrphanStaysAnOrphanWithoutADescription) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  for (const char* name : {"A.ZIP", "O.ZIP", "P.ZIP", "Q.ZIP"}) bbs->WriteFileDated(One(name), 40, kJune1995);
  Load();
  ASSERT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP", "O O.ZIP", "O P.ZIP", "O Q.ZIP"}));
  listing->Entry(3).Kind = EntryKind::Present;  // adopted, then described
  listing->Entry(3).Description = "Adopted one";
  listing->Entry(4).Description = "Described";  // still an orphan

  EXPECT_EQ(Run(1, 4, kOnD, /*keep=*/true), 0);

  EXPECT_EQ(ReadOnD("FILES.BBS"),
            "A.ZIP        Alpha\r\nO.ZIP        \r\nP.ZIP        Adopted one\r\nQ.ZIP        Described\r\n\x1a");
  for (const char* name : {"A.ZIP", "O.ZIP", "P.ZIP", "Q.ZIP"}) {
    EXPECT_TRUE(bbs->Exists(One(name))) << name;
    EXPECT_EQ(ReadOnD(name), std::string(40, 'x')) << name;
    EXPECT_EQ(DosTimeOf(std::string("D:\\TARGET\\") + name), kJune1995) << name;
  }
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP", "O O.ZIP", "P P.ZIP", "P Q.ZIP"}));
}

TEST_F(TransferTest, CommentLinesGoWithTheFileBeforeThemButNotWithAMissingFile) {
  bbs->WriteFile(One("FILES.BBS"), "-- W before\r\n X about A\r\nA.ZIP  Alpha\r\n Y more about A\r\n"
                                   "M.ZIP  Gone\r\n% Z about M\r\nB.ZIP  Beta\r\n");
  bbs->WriteFileDated(One("A.ZIP"), 10, kJune1995);
  bbs->WriteFileDated(One("B.ZIP"), 10, kJune1995);
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      No marker line here\r\n");
  Load();

  EXPECT_EQ(Run(2, 6, kTwo, /*keep=*/false), 0);

  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")),
            "OLD.ZIP      No marker line here\r\n X about A\r\nA.ZIP        Alpha\r\n Y more about A\r\n\x1a");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C -- W before", "M M.ZIP", "C % Z about M", "P B.ZIP"}));
}

TEST_F(TransferTest, WithoutMarksChosenOnlyMarkedEntriesGoAndUnmarkedCommentsStay) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n about A\r\nB.ZIP  Beta\r\n about B\r\n");
  bbs->WriteFileDated(One("A.ZIP"), 10, kJune1995);
  bbs->WriteFileDated(One("B.ZIP"), 10, kJune1995);
  Load();
  listing->Entry(1).Marked = true;
  listing->Entry(4).Marked = true;

  EXPECT_EQ(Run(1, 4, kTwo, /*keep=*/false, /*byRange=*/false), 0);

  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "A.ZIP        Alpha\r\n about B\r\n\x1a");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C  about A", "P B.ZIP"}));
  EXPECT_TRUE(bbs->Exists(One("B.ZIP")));
}

TEST_F(TransferTest, AnAreaWithoutFilesBbsGetsOneHoldingOnlyTheNewLines) {
  for (const bool eof : {true, false}) {
    SCOPED_TRACE(eof);
    bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
    bbs->WriteFileDated(One("A.ZIP"), 10, kJune1995);
    fs::remove(bbs->Host(Two("FILES.BBS")));
    fs::remove(bbs->Host(Two("A.ZIP")));
    areas.Area(kTwo)->BackupMade = false;
    settings.WriteEof = eof;
    Load();

    EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/true), 0);

    EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), eof ? "A.ZIP        Alpha\r\n\x1a" : "A.ZIP        Alpha\r\n");
    EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"A.ZIP", "FILES.BBS"}));
    EXPECT_TRUE(areas.Area(kTwo)->BackupMade);
  }
}

TEST_F(TransferTest, LaterTransfersKeepTheFirstBackupAndTheCatalogueKeepsItsName) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\nB.ZIP  Beta\r\n");
  bbs->WriteFileDated(One("A.ZIP"), 10, kJune1995);
  bbs->WriteFileDated(One("B.ZIP"), 10, kJune1995);
  const std::string original = "-*-\r\nOLD.ZIP      Old\r\n";
  bbs->WriteFile(Two("files.bbs"), original);
  bbs->WriteFile(Two("files.bak"), "an older backup\r\n");
  Load();

  ASSERT_EQ(Run(1, 1, kTwo, /*keep=*/false), 0);
  EXPECT_EQ(bbs->ReadFile(Two("files.bak")), original);
  ASSERT_EQ(Run(1, 1, kTwo, /*keep=*/false), 0);

  EXPECT_EQ(bbs->ReadFile(Two("files.bak")), original) << "the first backup of the run stays";
  EXPECT_EQ(bbs->ReadFile(Two("files.bbs")), "-*-\r\nB.ZIP        Beta\r\nA.ZIP        Alpha\r\nOLD.ZIP      Old\r\n\x1a");
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"A.ZIP", "B.ZIP", "files.bak", "files.bbs"}));
  EXPECT_EQ(listing->Count, 0);
}

TEST_F(TransferTest, NoBakDeletesTheOldListAndTheBackup) {
  settings.NoBak = true;
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFileDated(One("A.ZIP"), 10, kJune1995);
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->WriteFile(Two("FILES.BAK"), "a backup\r\n");
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false), 0);

  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"A.ZIP", "FILES.BBS"}));
  EXPECT_FALSE(areas.Area(kTwo)->BackupMade);
}

TEST_F(TransferTest, LinesOfTheOldListLongerThan128CharactersAreCut) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFileDated(One("A.ZIP"), 10, kJune1995);
  const std::string head = "-" + std::string(199, 'h');
  const std::string marker = "-*-" + std::string(147, 'm');
  const std::string tail = "T.ZIP " + std::string(160, 't');
  bbs->WriteFile(Two("FILES.BBS"), head + "\r\n" + marker + "\r\n" + tail + "\n");
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/true), 0);

  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), head.substr(0, 128) + "\r\n" + marker.substr(0, 128) +
                                                 "\r\nA.ZIP        Alpha\r\n" + tail.substr(0, 128) + "\r\n\x1a");
}

// A file of the same name in the target: the question, and what each answer
// leaves.
TEST_F(TransferTest, ATargetFileOfTheSameNameIsReplacedOnlyOnY) {
  struct Case {
    const char* keys;
    bool replaced;
  };
  for (const Case& c : {Case{"Y", true}, Case{"n", false}, Case{"q\x1b" "y", true}, Case{"", false}}) {
    SCOPED_TRACE(c.keys);
    bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n about A\r\nB.ZIP  Beta\r\n about B\r\n");
    bbs->WriteFile(One("A.ZIP"), "new A");
    bbs->WriteFile(One("B.ZIP"), "new B");
    fs::remove(bbs->Host(Two("FILES.BBS")));
    fs::remove(bbs->Host(Two("B.ZIP")));
    bbs->WriteFile(Two("A.ZIP"), "old A");
    Load();

    EXPECT_EQ(Run(1, 4, kTwo, /*keep=*/false, /*byRange=*/true, c.keys), 0);

    EXPECT_NE(output.find("A.ZIP already exists in Area 2  Replace it? (y/n) "), std::string::npos);
    EXPECT_EQ(bbs->ReadFile(Two("B.ZIP")), "new B");
    if (c.replaced) {
      EXPECT_EQ(bbs->ReadFile(Two("A.ZIP")), "new A");
      EXPECT_FALSE(bbs->Exists(One("A.ZIP")));
      EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "A.ZIP        Alpha\r\n about A\r\nB.ZIP        Beta\r\n about B\r\n\x1a");
      EXPECT_EQ(listing->Count, 0);
    } else {
      EXPECT_EQ(bbs->ReadFile(Two("A.ZIP")), "old A");
      EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "new A");
      EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "B.ZIP        Beta\r\n about B\r\n\x1a");
      EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP", "C  about A"}));
    }
  }
}

// An area is the directory found at the start: the target's directory
// swapped for a link to another directory while "already exists ...
// Replace it?" waits (here: just before the replaced file is set aside),
// Y replaces the file of the area, and nothing outside changes.
TEST_F(TransferTest, ATargetDirectorySwappedAtTheQuestionIsNotFollowed) {
  HoldAreas();
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "new A");
  bbs->WriteFile(Two("A.ZIP"), "old A");
  bbs->WriteFile("OUTSIDE/A.ZIP", "outside A");
  bbs->WriteFile("OUTSIDE/FILES.BBS", "A.ZIP  outside\r\n");
  Load();
  dos::ClearFault();  // the calls are counted from here
  // Rename 1: the move's own rename, refused by the name taken.
  dos::SetCallHook(dos::FaultOp::Rename, 2, [&] {
    fs::rename(bbs->Host("FILES/TWO"), bbs->Host("FILES/TWO.OLD"));
    fs::create_directory_symlink(bbs->Host("OUTSIDE"), bbs->Host("FILES/TWO"));
  });
  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, /*byRange=*/true, "Y"), 0);
  dos::ClearFault();
  ASSERT_TRUE(fs::is_symlink(bbs->Host("FILES/TWO")));
  EXPECT_EQ(bbs->ReadFile("OUTSIDE/A.ZIP"), "outside A");
  EXPECT_EQ(bbs->ReadFile("OUTSIDE/FILES.BBS"), "A.ZIP  outside\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(bbs->Host("OUTSIDE")), {}), 2);
  EXPECT_EQ(bbs->ReadFile("FILES/TWO.OLD/A.ZIP"), "new A");
  EXPECT_NE(bbs->ReadFile("FILES/TWO.OLD/FILES.BBS").find("Alpha"), std::string::npos);
}

// A replaced file's old line leaves the other catalogue: its new line takes
// its place, so that the catalogue never lists one file twice.
TEST_F(TransferTest, AReplacedFilesOldLineLeavesTheOtherCatalogue) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha, the new one\r\n");
  bbs->WriteFile(One("A.ZIP"), "new A");
  bbs->WriteFile(Two("FILES.BBS"), " Head\r\na.zip  the old alpha\r\n-*-\r\nC.ZIP  Gamma\r\nA.ZIP  old again\r\n");
  bbs->WriteFile(Two("A.ZIP"), "old A");
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, /*byRange=*/true, "Y"), 0);

  EXPECT_EQ(bbs->ReadFile(Two("A.ZIP")), "new A");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")),
            " Head\r\n-*-\r\nA.ZIP        Alpha, the new one\r\nC.ZIP  Gamma\r\n\x1a");
}

TEST_F(TransferTest, ShowErrorLineWritesTheTextInTheErrorColoursAndWaitsForAKey) {
  listing = std::make_unique<AreaListing>(10);
  output = RunWithKeys("x", [] {
    SetColor(Normal);
    ShowErrorLine("Area Move error 3");
  });
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(24), "Area Move error 3   press any key...");
  const Cell cell = screen.At(1, 24);
  EXPECT_EQ(cell.fg, AnsiOfPc(15 % 8));
  EXPECT_EQ(cell.bg, AnsiOfPc(4));
  EXPECT_EQ(screen.CursorCol(), 37);
  EXPECT_FALSE(CallerWentAway()) << "one key was read, and only one";
}

// Failures while the files go: the entries are as they were, except that a
// file already moved leaves a Missing entry; the target's FILES.BBS is not
// touched.
// A transfer finishes or is undone: after any failure every file is back
// where it was, the other area's directory and catalogue are as before, and
// the listing is as before the command.
TEST_F(TransferTest, AFailureWhileTheFilesGoPutsEverythingBack) {
  struct Case {
    const char* what;
    int target;
    bool keep;
    std::string keys;
    int code;
    const char* message;
    bool replacing = false;  // the target holds an old A.ZIP, answered Y, whose copy cannot be made
  };
  const Case cases[] = {
      {"source gone", kTwo, true, "x", 1, "C:\\FILES\\ONE\\A.ZIP file not found    press any key..."},
      {"target is a directory", kOnD, false, "yx", 2, "D:\\TARGET\\A.ZIP file access denied    press any key..."},
      {"the replacing copy cannot be made", kOnD, false, "yx", 2,
       "D:\\TARGET\\A.ZIP file access denied    press any key...", true},
      {"target cannot be written", kTwo, true, "x", 3, "C:\\FILES\\TWO\\A.ZIP disk write error    press any key..."},
      {"move across drives, disk full", kOnD, false, "x", 3, "D:\\TARGET\\A.ZIP disk write error    press any key..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(bbs->Host("FILES"));
    fs::remove_all(OnD(""));
    fs::create_directories(OnD(""));
    bbs->MakeDir("FILES/TWO");
    bbs->WriteFile(One("FILES.BBS"), "B.ZIP  Beta goes first\r\nA.ZIP  Alpha\r\n");
    bbs->WriteFile(One("A.ZIP"), "A");
    bbs->WriteFile(One("B.ZIP"), "B");
    Load();
    if (c.code == 1) fs::remove(bbs->Host(One("A.ZIP")));
    if (c.code == 2 && !c.replacing) fs::create_directories(OnD("A.ZIP"));
    if (c.replacing) {
      std::ofstream(OnD("A.ZIP")) << "old A";
      // The list is the first file made, B.ZIP's copy the second, A.ZIP's
      // the third.
      dos::InjectFault({dos::FaultOp::Create, 3, EACCES});
    }
    // The second file's copy fails at its first write (the list's is the
    // first write).
    if (c.code == 3) dos::InjectFault({dos::FaultOp::Write, 3, ENOSPC});
    const std::string targetHost = c.target == kTwo ? bbs->Host("FILES/TWO") : OnD("");

    EXPECT_EQ(Run(1, 2, c.target, c.keep, true, c.keys), c.code);
    dos::ClearFault();

    EXPECT_EQ(screen.RowTrimmed(24), c.message);
    EXPECT_EQ(NamesIn(targetHost), c.code == 2 ? std::set<std::string>{"A.ZIP"} : std::set<std::string>{});
    EXPECT_FALSE(areas.Area(c.target)->BackupMade);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"P B.ZIP", c.code == 1 && !c.keep ? "M A.ZIP" : "P A.ZIP"}));
    EXPECT_EQ(bbs->ReadFile(One("B.ZIP")), "B");
    if (c.replacing) {
      EXPECT_EQ(ReadOnD("A.ZIP"), "old A");
    }
    if (c.code != 1) {
      EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "A");
    }
  }
}

TEST_F(TransferTest, APartialCopyDoesNotStayInTheTargetDirectory) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), std::string(100000, 'a'));
  Load();

  EXPECT_EQ(RunWithSmallDisk(1, 1, kOnD, /*keep=*/false), 3);

  EXPECT_EQ(screen.RowTrimmed(24), "D:\\TARGET\\A.ZIP disk write error    press any key...");
  EXPECT_FALSE(fs::exists(OnD("A.ZIP")));
  EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), std::string(100000, 'a'));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP"}));
}

// Failures while the new list is written: the other area's FILES.BBS and
// FILES.BAK are as they were, the incomplete list does not stay as an orphan
// of that area, the files come back (a move across drives keeps its source
// until the list is in place) and so do the entries.
TEST_F(TransferTest, AFailureWhileTheListIsWrittenLeavesTheOtherCatalogueAlone) {
  std::string big;
  for (int i = 0; i < 1500; ++i) big += "F" + std::to_string(i) + ".ZIP      " + std::string(60, 'd') + "\r\n";
  struct Case {
    const char* what;
    std::string oldList;
    dos::FaultPlan fault;
    int code;
  };
  const Case cases[] = {
      {"head", big, {dos::FaultOp::Write, 1, ENOSPC}, 6},
      {"tail", "-*-\r\n" + big, {dos::FaultOp::Write, 1, ENOSPC}, 7},
      {"sync", "-*-\r\nOLD.ZIP      Old\r\n", {dos::FaultOp::Fsync, 1, EIO}, 8},
      {"close", "-*-\r\nOLD.ZIP      Old\r\n", {dos::FaultOp::Close, 1, EIO}, 8},
  };
  for (int target : {kTwo, kOnD}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (target == kOnD ? " across drives" : ""));
      fs::remove_all(bbs->Host("FILES"));
      fs::remove_all(OnD(""));
      fs::create_directories(OnD(""));
      bbs->MakeDir("FILES/TWO");
      bbs->WriteFile(One("FILES.BBS"), " about A\r\nA.ZIP  Alpha\r\n");
      bbs->WriteFile(One("A.ZIP"), "A");
      const std::string targetHost = target == kTwo ? bbs->Host("FILES/TWO") : OnD("");
      const std::string listName = target == kTwo ? "C:\\FILES\\TWO\\$file$.bb$" : "D:\\TARGET\\$file$.bb$";
      std::ofstream(targetHost + "/FILES.BBS", std::ios::binary) << c.oldList;
      Load();
      // The list is written before any file goes.
      dos::InjectFault(c.fault);

      EXPECT_EQ(Run(1, 2, target, /*keep=*/false, true, "x"), c.code);
      dos::ClearFault();

      EXPECT_EQ(screen.RowTrimmed(24), listName + " " + (c.fault.op == dos::FaultOp::Write ? "disk write error" : "disk write error") + "    press any key...");
      EXPECT_EQ(NamesIn(targetHost), std::set<std::string>{"FILES.BBS"});
      std::ifstream in(targetHost + "/FILES.BBS", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.oldList);
      EXPECT_FALSE(areas.Area(target)->BackupMade);
      EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "A");
      EXPECT_EQ(Lines(), (std::vector<std::string>{"C  about A", "P A.ZIP"}));
    }
  }
}

// An old FILES.BBS that cannot be read to its end is not cut short: the
// transfer ends with 6, and the other area keeps its catalogue.
TEST_F(TransferTest, AReadErrorOfTheOldListEndsTheTransferInsteadOfCuttingTheCatalogue) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem to fail reads";
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  // Reading the memory file from its start fails with an I/O error.
  fs::create_symlink("/proc/self/mem", bbs->Host(Two("FILES.BBS")));
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/true, true, "x"), 6);

  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\FILES.BBS disk read error    press any key...");
  EXPECT_TRUE(fs::is_symlink(bbs->Host(Two("FILES.BBS"))));
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"FILES.BBS"}));
  EXPECT_FALSE(areas.Area(kTwo)->BackupMade);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP"}));
}

// A catalogue that exists but cannot be opened is no missing catalogue: the
// new list would hold only the new lines and lose the rest.
// (Root reads a file without read permission: the case runs with the
// rights dropped.)
TEST_F(TransferTest, ACatalogueThatCannotBeOpenedIsNotReplaced) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  Load();
  std::string why;
  const int result = AsOrdinaryUser(bbs->Root(), [&] {
    fs::permissions(bbs->Host(Two("FILES.BBS")), fs::perms::none);
    const int code = Run(1, 1, kTwo, /*keep=*/false, true, "x");
    const bool message =
        screen.RowTrimmed(24) == "C:\\FILES\\TWO\\FILES.BBS file access denied    press any key...";
    const bool back = Lines() == std::vector<std::string>{"P A.ZIP"};
    return code * 10 + (message ? 0 : 1) + (back ? 0 : 2);
  }, &why);
  if (result < 0) GTEST_SKIP() << why;
  EXPECT_EQ(result, 60) << "code 6, the message, the listing as before";
  fs::permissions(bbs->Host(Two("FILES.BBS")), fs::perms::owner_read);
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\n");
  EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "A");
}

// Files under the temporary list's names are someone else's (uploads named
// so): they never stop a transfer, and are left as they are.
TEST_F(TransferTest, UploadsUnderTheTemporaryListsNamesDoNotStopATransfer) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  for (const char* name : {"$FILE$.BB$", "$FILE$.BB0", "$FILE$.BB5", "$FILE$.BB9"}) bbs->WriteFile(Two(name), name);
  Load();
  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, /*byRange=*/true, "x"), 0);
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  for (const char* name : {"$FILE$.BB$", "$FILE$.BB0", "$FILE$.BB5", "$FILE$.BB9"}) {
    EXPECT_EQ(bbs->ReadFile(Two(name)), name);
  }
}

// A temporary list that cannot be made ends the transfer with 5, undone.
TEST_F(TransferTest, ATemporaryListThatCannotBeMadeEndsTheTransferWithFive) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\nB.ZIP  Beta\r\n");
  for (const char* name : {"A.ZIP", "B.ZIP", "O.ZIP"}) bbs->WriteFile(One(name), name);
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  Load();
  ASSERT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP", "P B.ZIP", "O O.ZIP"}));
  listing->Entry(1).Marked = true;
  listing->Entry(3).Marked = true;

  // The files are renamed; the first file made is the list.
  dos::InjectFault({dos::FaultOp::Create, 1, EACCES});
  EXPECT_EQ(Run(1, 3, kTwo, /*keep=*/false, /*byRange=*/false, "x"), 5);
  dos::ClearFault();

  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\$file$.bb$ file access denied    press any key...");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\n");
  EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "A.ZIP");
  EXPECT_EQ(bbs->ReadFile(One("O.ZIP")), "O.ZIP");
  EXPECT_FALSE(bbs->Exists(Two("A.ZIP")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP", "P B.ZIP", "O O.ZIP"}));
}

TEST_F(TransferTest, ANewListThatCannotTakeItsNameIsUndone) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  Load();
  // The first rename would put the list in place (before A.ZIP goes).
  dos::InjectFault({dos::FaultOp::Rename, 1, EIO});

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), kTransferListNotInPlace);
  dos::ClearFault();

  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\$file$.bb$ disk write error    press any key...");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\n");
  // The backup is only ever the catalogue that was replaced: none here.
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"FILES.BBS"}));
  EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "A");
  EXPECT_FALSE(areas.Area(kTwo)->BackupMade);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP"}));
}

TEST_F(TransferTest, ABackupThatCannotBeRemovedIsReportedAfterASuccessfulTransfer) {
  settings.NoBak = true;
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->WriteFile(Two("FILES.BAK/KEEP.TXT"), "a directory");
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), 0);

  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\FILES.BAK file access denied    press any key...");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  EXPECT_EQ(listing->Count, 0);
}

// The program's own backup is removed even when it is read-only.
TEST_F(TransferTest, AReadOnlyBackupIsReplaced) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->WriteFile(Two("FILES.BAK"), "a backup\r\n");
  fs::permissions(bbs->Host(Two("FILES.BAK")), fs::perms::owner_read | fs::perms::group_read);
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), 0);

  EXPECT_EQ(bbs->ReadFile(Two("FILES.BAK")), "OLD.ZIP      Old\r\n");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
}

// A target name that exists in any form (here a dangling link) is an
// existing name: it takes the "already exists" question, and nothing is
// written through the link.
TEST_F(TransferTest, ADanglingLinkAsTargetTakesTheAlreadyExistsQuestion) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "moved contents");
  fs::create_symlink("../../OUTSIDE/A.ZIP", OnD("a.zip"));
  Load();

  EXPECT_EQ(Run(1, 1, kOnD, /*keep=*/false, true, "n"), 0);
  EXPECT_NE(output.find("A.ZIP already exists in Area 3  Replace it? (y/n) "), std::string::npos);
  EXPECT_FALSE(bbs->Exists("OUTSIDE/A.ZIP"));
  EXPECT_EQ(bbs->ReadFile(One("A.ZIP")), "moved contents");

  EXPECT_EQ(Run(1, 1, kOnD, /*keep=*/false, true, "y"), 0);
  EXPECT_FALSE(bbs->Exists("OUTSIDE/A.ZIP"));
  EXPECT_FALSE(fs::is_symlink(OnD("A.ZIP")));
  EXPECT_EQ(ReadOnD("A.ZIP"), "moved contents");
  EXPECT_EQ(NamesIn(OnD("")), (std::set<std::string>{"A.ZIP", "FILES.BBS"}));
}

// A file whose name would read back as a comment line ("@X.ZIP") goes
// without a line: it is an orphan in the other area, not a comment.
TEST_F(TransferTest, ANameThatReadsAsACommentIsNotListed) {
  bbs->WriteFile(One("@X.ZIP"), "x");
  Load();
  ASSERT_EQ(Lines(), (std::vector<std::string>{"O @X.ZIP"}));
  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), 0);
  EXPECT_TRUE(bbs->Exists(Two("@X.ZIP")));
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "\x1a");
}

// A moved file keeps its name as spelled on disk, and the other area's
// catalogue keeps its own line ends (a Unix catalogue gets no Ctrl-Z).
TEST_F(TransferTest, AMovedFileKeepsItsSpellingAndTheListItsLineEnds) {
  bbs->WriteFile(One("FILES.BBS"), "foo.zip  lower case on disk\r\n");
  bbs->WriteFile(One("foo.zip"), "f");
  bbs->WriteFile(Two("files.bbs"), "-*- uploads -*-\nold.zip      Old\n");
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), 0);

  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"files.bak", "files.bbs", "foo.zip"}));
  EXPECT_EQ(bbs->ReadFile(Two("files.bbs")), "-*- uploads -*-\nfoo.zip      lower case on disk\nold.zip      Old\n");
}

// Without sysop rights a linked file whose target lies outside the offered
// areas is not copied to another drive (that would read it); moved within a
// drive, the link itself moves.
TEST_F(TransferTest, WithoutSysopRightsALinkToAFileOutsideIsNotCopied) {
  settings.Sysop = false;
  HoldAreas();
  bbs->WriteFile("OUTSIDE/SECRET.TXT", "secret");
  bbs->WriteFile(One("FILES.BBS"), "LNK.TXT  a link\r\n");
  fs::create_symlink("../../OUTSIDE/SECRET.TXT", bbs->Host(One("LNK.TXT")));
  Load();

  EXPECT_EQ(Run(1, 1, kOnD, /*keep=*/true, true, "x"), 1);
  EXPECT_FALSE(fs::exists(OnD("LNK.TXT")));
  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\ONE\\LNK.TXT file access denied    press any key...");

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), 0);
  EXPECT_TRUE(fs::is_symlink(bbs->Host(Two("LNK.TXT"))));
  EXPECT_EQ(bbs->ReadFile("OUTSIDE/SECRET.TXT"), "secret");
}

// The source of a copy is opened first and judged on what was opened: a
// link to a file outside swapped in for it just before the open (the
// review's loop of exchanges, made deterministic) is not copied.
TEST_F(TransferTest, ALinkSwappedInBeforeTheCopyOpensItsSourceIsNotCopied) {
  settings.Sysop = false;
  HoldAreas();
  bbs->WriteFile("OUTSIDE/SECRET.TXT", "secret");
  bbs->WriteFile(One("FILES.BBS"), "DOC.TXT  a document\r\n");
  bbs->WriteFile(One("DOC.TXT"), "document");
  fs::create_symlink("../../OUTSIDE/SECRET.TXT", bbs->Host(One(".swap")));
  Load();
  const std::string doc = bbs->Host(One("DOC.TXT"));
  const std::string swap = bbs->Host(One(".swap"));
  dos::ClearFault();  // the calls are counted from here
  dos::SetCallHook(dos::FaultOp::Open, 1, [&] {
    ASSERT_EQ(renameat2(AT_FDCWD, doc.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
  });
  EXPECT_EQ(Run(1, 1, kOnD, /*keep=*/true, true, "x"), 1);
  dos::ClearFault();
  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\ONE\\DOC.TXT file access denied    press any key...");
  EXPECT_FALSE(fs::exists(OnD("DOC.TXT")));
  for (const auto& entry : fs::directory_iterator(OnD(""))) {
    EXPECT_NE(ReadOnD(entry.path().filename().string()), "secret") << entry.path();
  }
}

}  // namespace
}  // namespace kvl::test
