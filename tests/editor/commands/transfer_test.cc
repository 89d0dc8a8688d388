// Move and copy between areas: the files on disk, the other area's FILES.BBS
// and its backup, the listing afterwards, and what a failure leaves behind.
#include "editor/commands/transfer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver/caller_gone.h"
#include "records/settings.h"
#include "editor/core/editor_state.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/screen.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kJune1995 = 0x1ECF528F;  // 06/15/95 10:20:30
constexpr int kOne = 1, kTwo = 2, kOnD = 3;

std::unique_ptr<AreaRecord> MakeArea(const char* parent, const char* name) {
  auto area = std::make_unique<AreaRecord>();
  area->ParentPath = parent;
  area->DirName = name;
  area->AreaDescription = name;
  return area;
}

// Area 1 is C:\FILES\ONE (the one edited), area 2 C:\FILES\TWO on the same
// drive, area 3 D:\TARGET on another drive.
class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = Settings{};
    bbs = std::make_unique<TempBbs>(/*withDriveD=*/true);
    bbs->MakeDir("FILES/ONE");
    bbs->MakeDir("FILES/TWO");
    fs::create_directories(OnD(""));
    areas.Reset(4);
    areas.Slots[kOne] = MakeArea("C:\\FILES\\", "ONE");
    areas.Slots[kTwo] = MakeArea("C:\\FILES\\", "TWO");
    areas.Slots[kOnD] = MakeArea("D:\\", "TARGET");
  }
  void TearDown() override {
    bbs.reset();
    settings = Settings{};
  }

  static std::string One(const std::string& name) { return "FILES/ONE/" + name; }
  static std::string Two(const std::string& name) { return "FILES/TWO/" + name; }
  std::string OnD(const std::string& name) const { return bbs->RootD() + "/TARGET/" + name; }
  std::string ReadOnD(const std::string& name) const {
    std::ifstream in(OnD(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Loads area 1 from disk.
  void Load() {
    listing = std::make_unique<AreaListing>(200);
    listing->AreaNumber = kOne;
    int result = -1;
    LoadArea(*listing, "C:\\FILES\\ONE", result);
    ASSERT_EQ(result, 0);
  }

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

  std::unique_ptr<TempBbs> bbs;
  AreaTable areas;
  std::unique_ptr<AreaListing> listing;
  std::string output;
  VtScreen screen;
  bool redrawn = false;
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
TEST_F(TransferTest, AFailureWhileTheFilesGoPutsTheEntriesBack) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail writes";
  struct Case {
    const char* what;
    int target;
    bool keep;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"source gone", kTwo, true, 1, "C:\\FILES\\ONE\\A.ZIP file not found    press any key..."},
      {"target is a directory", kOnD, false, 2, "D:\\TARGET\\A.ZIP file access denied    press any key..."},
      {"target cannot be written", kTwo, true, 3, "C:\\FILES\\TWO\\A.ZIP disk write error    press any key..."},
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
    if (c.code == 2) fs::create_directories(OnD("A.ZIP"));
    if (c.code == 3) fs::create_symlink("/dev/full", bbs->Host(Two("A.ZIP")));
    const std::string targetHost = c.target == kTwo ? bbs->Host("FILES/TWO") : OnD("");

    EXPECT_EQ(Run(1, 2, c.target, c.keep, true, "x"), c.code);

    EXPECT_EQ(screen.RowTrimmed(24), c.message);
    EXPECT_FALSE(fs::exists(targetHost + "/FILES.BBS"));
    EXPECT_FALSE(areas.Area(c.target)->BackupMade);
    if (c.keep) {
      EXPECT_EQ(Lines(), (std::vector<std::string>{"P B.ZIP", "P A.ZIP"}));
      EXPECT_TRUE(bbs->Exists(One("B.ZIP")));
    } else {
      // B had gone to the other drive: its line stays here, as Missing.
      EXPECT_EQ(Lines(), (std::vector<std::string>{"M B.ZIP", "P A.ZIP"}));
      EXPECT_EQ(listing->Entry(1).Description, "Beta goes first");
      EXPECT_EQ(listing->Entry(1).Size, 0);
      EXPECT_TRUE(redrawn);
    }
    EXPECT_TRUE(fs::exists(targetHost + "/B.ZIP"));
    if (c.code != 1) {
      EXPECT_TRUE(bbs->Exists(One("A.ZIP")));
    }
    if (c.code == 3) {
      EXPECT_TRUE(fs::is_symlink(bbs->Host(Two("A.ZIP")))) << "only a regular file is removed";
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

TEST_F(TransferTest, AnIncompleteTemporaryListDoesNotStayBehind) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  std::string oldList;
  for (int i = 0; i < 200; ++i) oldList += std::string(100, '-') + "\r\n";
  oldList += "-*-\r\n";
  bbs->WriteFile(Two("FILES.BBS"), oldList);
  Load();

  EXPECT_EQ(RunWithSmallDisk(1, 1, kTwo, /*keep=*/true), 6);

  // The copy made before the list failed stays, as a copy does.
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"A.ZIP", "FILES.BBS"}));
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), oldList);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP"}));
}

// Failures while the new list is written: the other area's FILES.BBS and
// FILES.BAK are as they were, the incomplete list does not stay as an orphan
// of that area, and the entries come back.
TEST_F(TransferTest, AFailureWhileTheListIsWrittenLeavesTheOtherCatalogueAlone) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail writes";
  std::string big;
  for (int i = 0; i < 1500; ++i) big += "F" + std::to_string(i) + ".ZIP      " + std::string(60, 'd') + "\r\n";
  struct Case {
    const char* what;
    std::string oldList;
    int code;
  };
  const Case cases[] = {
      {"head", big, 6},
      {"tail", "-*-\r\n" + big, 7},
      {"close", "-*-\r\nOLD.ZIP      Old\r\n", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(bbs->Host("FILES"));
    bbs->MakeDir("FILES/TWO");
    bbs->WriteFile(One("FILES.BBS"), " about A\r\nA.ZIP  Alpha\r\n");
    bbs->WriteFile(One("A.ZIP"), "A");
    bbs->WriteFile(Two("FILES.BBS"), c.oldList);
    fs::create_symlink("/dev/full", bbs->Host(Two("$FILE$.BB$")));
    Load();

    EXPECT_EQ(Run(1, 2, kTwo, /*keep=*/false, true, "x"), c.code);

    EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\$file$.bb$ disk write error    press any key...");
    EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), c.oldList);
    EXPECT_FALSE(bbs->Exists(Two("FILES.BAK")));
    EXPECT_FALSE(areas.Area(kTwo)->BackupMade);
    // A's file is in the other area already; its line stays here.
    EXPECT_TRUE(bbs->Exists(Two("A.ZIP")));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"C  about A", "M A.ZIP"}));
    EXPECT_EQ(listing->Entry(2).Description, "Alpha");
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
  EXPECT_EQ(NamesIn(bbs->Host("FILES/TWO")), (std::set<std::string>{"A.ZIP", "FILES.BBS"}));
  EXPECT_FALSE(areas.Area(kTwo)->BackupMade);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP"}));
}

TEST_F(TransferTest, ATemporaryListThatCannotBeMadeEndsTheTransferWithFive) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\nB.ZIP  Beta\r\n");
  for (const char* name : {"A.ZIP", "B.ZIP", "O.ZIP"}) bbs->WriteFile(One(name), name);
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->MakeDir("FILES/TWO/$FILE$.BB$");
  Load();
  ASSERT_EQ(Lines(), (std::vector<std::string>{"P A.ZIP", "P B.ZIP", "O O.ZIP"}));
  listing->Entry(1).Marked = true;
  listing->Entry(3).Marked = true;

  EXPECT_EQ(Run(1, 3, kTwo, /*keep=*/false, /*byRange=*/false, "x"), 5);

  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\$file$.bb$ file access denied    press any key...");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\n");
  // Both files went: A keeps its line as Missing, the orphan had none.
  EXPECT_TRUE(bbs->Exists(Two("A.ZIP")));
  EXPECT_TRUE(bbs->Exists(Two("O.ZIP")));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"M A.ZIP", "P B.ZIP"}));
  EXPECT_TRUE(redrawn);
}

TEST_F(TransferTest, ANewListThatCannotTakeItsNameStaysCompleteAndTheEntriesStay) {
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->WriteFile(Two("FILES.BAK"), "a backup\r\n");
  fs::permissions(bbs->Host(Two("FILES.BAK")), fs::perms::owner_read | fs::perms::group_read);
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "xx"), kTransferListNotInPlace);

  // The cause first, then where the new list is.
  EXPECT_NE(output.find("C:\\FILES\\TWO\\FILES.BAK file access denied    press any key..."), std::string::npos);
  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\$file$.bb$ file access denied    press any key...");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\n");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BAK")), "a backup\r\n");
  EXPECT_EQ(bbs->ReadFile(Two("$FILE$.BB$")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  EXPECT_FALSE(areas.Area(kTwo)->BackupMade);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"M A.ZIP"}));
}

TEST_F(TransferTest, ABackupThatCannotBeDeletedIsReportedAfterASuccessfulTransfer) {
  settings.NoBak = true;
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->WriteFile(Two("FILES.BAK"), "a backup\r\n");
  fs::permissions(bbs->Host(Two("FILES.BAK")), fs::perms::owner_read | fs::perms::group_read);
  Load();

  EXPECT_EQ(Run(1, 1, kTwo, /*keep=*/false, true, "x"), 0);

  EXPECT_EQ(screen.RowTrimmed(24), "C:\\FILES\\TWO\\FILES.BAK file access denied    press any key...");
  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  EXPECT_EQ(listing->Count, 0);
}

// The caller goes at that message: the new list is in place, so the moved
// entry leaves this area's catalogue as it would have on return; it is not
// given back to be listed in both areas.
TEST_F(TransferTest, ACallerWhoGoesAfterTheNewListIsInPlaceLeavesTheMovedLineInTheOtherAreaOnly) {
  settings.NoBak = true;
  bbs->WriteFile(One("FILES.BBS"), "A.ZIP  Alpha\r\nB.ZIP  Beta\r\n");
  bbs->WriteFile(One("A.ZIP"), "A");
  bbs->WriteFile(One("B.ZIP"), "B");
  bbs->WriteFile(Two("FILES.BBS"), "OLD.ZIP      Old\r\n");
  bbs->WriteFile(Two("FILES.BAK"), "a backup\r\n");
  fs::permissions(bbs->Host(Two("FILES.BAK")), fs::perms::owner_read | fs::perms::group_read);
  Load();

  EXPECT_EXIT(
      {
        // A link that is already closed: the message's key wait finds the caller gone.
        UseTerminal(MakeRemoteTerminal(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)));
        InstallCallerGoneHandler();
        BeginEditingRun(*listing, areas, kOne, "C:\\FILES\\ONE");
        EditorState state(*listing, areas);
        TransferEntries(state, 1, 1, kOne, kTwo, /*keep=*/false, /*byRange=*/true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");

  EXPECT_EQ(bbs->ReadFile(Two("FILES.BBS")), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  EXPECT_EQ(bbs->ReadFile(One("FILES.BBS")), "B.ZIP        Beta\r\n\x1a");
}

}  // namespace
}  // namespace kvl::test
