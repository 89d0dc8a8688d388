// The caller gone during an area run: what the handler writes back, and that
// the process ends with exit code 20. Each case runs in a child process (the
// handler ends the process); the parent then reads the tree.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/caller_gone.h"
#include "records/settings.h"
#include "editor/commands/kill.h"
#include "editor/commands/transfer.h"
#include "editor/core/editor_state.h"
#include "platform/dir_search.h"
#include "platform/fault_injection.h"
#include "platform/file_stamp.h"
#include "store/export.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"
#include "term/tty_mode.h"

namespace kvl::test {
namespace {

class CallerGoneTest : public ::testing::Test {
 protected:
  CallerGoneTest() : listing_(50) {
    settings = Settings{};
    bbs_.WriteFile("AREA/FILES.BBS", "OLD.ZIP      the old list\r\n\x1a");
    bbs_.WriteFile("AREA/NEW.ZIP", "new");
    areas_.Reset(3);
    areas_.Slots[2] = std::make_unique<AreaRecord>();
    areas_.Slots[2]->ParentPath = "C:\\";
    areas_.Slots[2]->DirName = "AREA";
    areas_.Slots[2]->AreaDescription = "Before";
    listing_.AreaNumber = 2;
  }
  ~CallerGoneTest() override { settings = Settings{}; }

  FileEntry& Add(EntryKind kind, const std::string& name, const std::string& description) {
    auto entry = std::make_unique<FileEntry>();
    entry->Kind = kind;
    if (kind == EntryKind::Comment) {
      entry->Text = description;
    } else {
      entry->Name = name;
      entry->Description = description;
    }
    listing_.Slots[++listing_.Count] = std::move(entry);
    return *listing_.Slots[listing_.Count];
  }

  // Area 3, C:\OTHER: where a move or copy carries entries to.
  void AddOtherArea() {
    areas_.Slots[3] = std::make_unique<AreaRecord>();
    areas_.Slots[3]->ParentPath = "C:\\";
    areas_.Slots[3]->DirName = "OTHER";
  }

  // The listing stands for the area as it was loaded: it remembers FILES.BBS
  // as it is on disk now.
  void Register() {
    listing_.Origin = dos::OriginOf("C:\\AREA\\FILES.BBS");
    BeginEditingRun(listing_, areas_, 2, "C:\\AREA");
  }

  // A FILES.BBS of at least `bytes` bytes, so that its load asks the stop
  // check many times.
  void WriteLongCatalogue(std::size_t bytes) {
    std::string catalogue;
    while (catalogue.size() < bytes) catalogue += "OLD.ZIP      the old list, line " + std::to_string(catalogue.size()) + "\r\n";
    bbs_.WriteFile("AREA/FILES.BBS", catalogue);
  }

  TempBbs bbs_;
  AreaTable areas_;
  AreaListing listing_;
};

TEST_F(CallerGoneTest, ChangedListingIsWrittenBackAsQWouldThenExit20) {
  Add(EntryKind::Comment, "", " Files of the area");
  Add(EntryKind::Present, "NEW.ZIP", "a new file");
  Add(EntryKind::Missing, "GONE.ZIP", "not here");
  Add(EntryKind::Orphan, "STRAY.ZIP", "Orphan");
  listing_.Changed = true;
  EXPECT_EXIT(
      {
        Register();
        OnCallerGone();
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"),
            " Files of the area\r\n"
            "NEW.ZIP      a new file\r\n"
            "GONE.ZIP     not here\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), "OLD.ZIP      the old list\r\n\x1a");
}

TEST_F(CallerGoneTest, EntriesInTheHandsOfAMoveOrCopyGoBackFirst) {
  Add(EntryKind::Comment, "", " header");
  Add(EntryKind::Transferred, "NICE.ZIP", "Nice");      // a copied file: Present again
  Add(EntryKind::Transferred, "LOOSE.ZIP", "Orphan");   // a copied orphan: Orphan again
  Add(EntryKind::Comment, "", " carried comment").Kind = EntryKind::Transferred;  // a move took it
  listing_.Changed = true;
  EXPECT_EXIT(
      {
        Register();
        OnCallerGone();
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"),
            " header\r\nNICE.ZIP     Nice\r\n carried comment\r\n\x1a");
}

TEST_F(CallerGoneTest, UnchangedListingIsNotWritten) {
  Add(EntryKind::Present, "NEW.ZIP", "a new file");
  EXPECT_EXIT(
      {
        Register();
        OnCallerGone();
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "OLD.ZIP      the old list\r\n\x1a");
  EXPECT_FALSE(bbs_.Exists("AREA/FILES.BAK"));
}

TEST_F(CallerGoneTest, EditedDescriptionGoesToDirBbsOnlyForTheSystemBbsSource) {
  for (AreaSourceKind source : {AreaSourceKind::ListFile, AreaSourceKind::SystemBbs}) {
    SCOPED_TRACE(static_cast<int>(source));
    settings.AreaSource = source;
    Add(EntryKind::Present, "NEW.ZIP", "a new file");
    listing_.DirDescription = "After the edit";
    listing_.DirDescriptionChanged = true;
    EXPECT_EXIT(
        {
          Register();
          OnCallerGone();
        },
        ::testing::ExitedWithCode(kCallerGoneExitCode), "");
    EXPECT_EQ(bbs_.Exists("AREA/DIR.BBS"), source == AreaSourceKind::SystemBbs);
    if (source == AreaSourceKind::SystemBbs) {
      EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "After the edit\r\n\x1a");
    }
    EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "OLD.ZIP      the old list\r\n\x1a");
  }
}

TEST_F(CallerGoneTest, WithNoAreaActiveTheProgramJustEnds) {
  EXPECT_EXIT(OnCallerGone(), ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  // A run that has ended is no longer written back.
  Add(EntryKind::Present, "NEW.ZIP", "a new file");
  listing_.Changed = true;
  EXPECT_EXIT(
      {
        Register();
        EndEditingRun();
        OnCallerGone();
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "OLD.ZIP      the old list\r\n\x1a");
}

TEST_F(CallerGoneTest, DuringTheRunsOwnWriteBackTheEndWaitsForIt) {
  Add(EntryKind::Present, "NEW.ZIP", "a new file");
  listing_.Changed = true;
  EXPECT_EXIT(
      {
        Register();
        BeginWriteBack();
        OnCallerGone();  // returns: the run finishes its own writes
        EndEditingRun();
        EndIfCallerGone();
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  // The handler wrote nothing itself: the run's own write-back is the one.
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "OLD.ZIP      the old list\r\n\x1a");
}

TEST_F(CallerGoneTest, EndIfCallerGoneDoesNothingWhileTheCallerIsThere) {
  EXPECT_EXIT(
      {
        EndIfCallerGone();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

// A copy that has carried one file over when the caller goes at the next
// file's "Replace it?" question: the carried entry goes back to exactly what
// it was (a listed file whose description happens to read "Orphan" stays
// listed), so the catalogue written back keeps every line.
TEST_F(CallerGoneTest, ATransferInHandGivesItsEntriesBackExactly) {
  bbs_.WriteFile("AREA/A.ZIP", "aaa");
  bbs_.WriteFile("AREA/B.ZIP", "bbb");
  bbs_.WriteFile("OTHER/B.ZIP", "old b");
  AddOtherArea();
  Add(EntryKind::Present, "A.ZIP", "Orphan");
  Add(EntryKind::Present, "B.ZIP", "the b file");
  listing_.Changed = true;
  EXPECT_EXIT(
      {
        // A caller whose link is already closed: the first key wait finds it gone.
        UseTerminal(MakeRemoteTerminal(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)));
        InstallCallerGoneHandler();
        Register();
        EditorState state(listing_, areas_);
        TransferEntries(state, 1, 2, 2, 3, true, true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "A.ZIP        Orphan\r\nB.ZIP        the b file\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("OTHER/B.ZIP"), "old b");
}

// A move whose caller goes at the message after the new list is in place:
// the moved entry leaves this area's catalogue as it would have on return; it
// is not given back to be listed in both areas.
TEST_F(CallerGoneTest, AMoveWhoseNewListIsInPlaceLeavesTheMovedLineInTheOtherAreaOnly) {
  settings.NoBak = true;
  bbs_.WriteFile("AREA/FILES.BBS", "A.ZIP  Alpha\r\nB.ZIP  Beta\r\n");
  bbs_.WriteFile("AREA/A.ZIP", "A");
  bbs_.WriteFile("AREA/B.ZIP", "B");
  bbs_.WriteFile("OTHER/FILES.BBS", "OLD.ZIP      Old\r\n");
  bbs_.WriteFile("OTHER/FILES.BAK/KEEP.TXT", "a directory");
  AddOtherArea();
  Add(EntryKind::Present, "A.ZIP", "Alpha");
  Add(EntryKind::Present, "B.ZIP", "Beta");
  EXPECT_EXIT(
      {
        // A link that is already closed: the message's key wait finds the caller gone.
        UseTerminal(MakeRemoteTerminal(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)));
        InstallCallerGoneHandler();
        Register();
        EditorState state(listing_, areas_);
        TransferEntries(state, 1, 1, 2, 3, /*keep=*/false, /*byRange=*/true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("OTHER/FILES.BBS"), "OLD.ZIP      Old\r\nA.ZIP        Alpha\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "B.ZIP        Beta\r\n\x1a");
}

// A kill that has removed the first lines of its range when the caller goes
// at the "Erase ... (press key)" message of a file that could not be
// deleted: the written catalogue closes the gaps the kill left, losing none
// of the lines that stay and keeping none of those that went.
TEST_F(CallerGoneTest, AKillInHandClosesItsGapsBeforeTheWriteBack) {
  bbs_.WriteFile("AREA/A.ZIP", "aaa");
  bbs_.WriteFile("AREA/C.ZIP", "ccc");  // B.ZIP was deleted from outside
  Add(EntryKind::Comment, "", " comment");
  Add(EntryKind::Present, "A.ZIP", "desc a");
  Add(EntryKind::Present, "B.ZIP", "desc b");
  Add(EntryKind::Present, "C.ZIP", "desc c");
  EXPECT_EXIT(
      {
        // Kill lines 1..4, yes; then the link closes at the Erase message.
        int keys[2];
        if (pipe(keys) != 0 || write(keys[1], "K1..4\rY", 7) != 7) std::_Exit(2);
        close(keys[1]);
        UseTerminal(MakeRemoteTerminal(keys[0], open("/dev/null", O_WRONLY)));
        InstallCallerGoneHandler();
        Register();
        EditorState state(listing_, areas_);
        GetKey();  // the K that chose the command
        KillEntries(state);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kCallerGoneExitCode), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "B.ZIP        desc b\r\nC.ZIP        desc c\r\n\x1a");
  EXPECT_FALSE(bbs_.Exists("AREA/A.ZIP"));
  EXPECT_TRUE(bbs_.Exists("AREA/C.ZIP"));
}

// SIGTERM in the middle of long work that neither writes nor waits for a key
// (a load of a large catalogue, an export, the search of a large directory)
// ends the program there, as at a hang-up: the signal is sent at a stop check
// inside the work, which would otherwise run to its end.
TEST_F(CallerGoneTest, SigtermEndsLongWorkWhereItIs) {
  WriteLongCatalogue(300'000);
  for (int i = 0; i < 100; ++i) bbs_.WriteFile("MANY/F" + std::to_string(i) + ".ZIP", "");
  struct Work {
    const char* what;
    int nth;  // the stop check at which SIGTERM comes
    std::function<void()> run;
  };
  const std::vector<Work> works = {
      {"load", 4,
       [] {
         AreaListing listing(settings.MaxFbbsEntries);
         int result = 0;
         LoadArea(listing, "C:\\AREA", result);
       }},
      {"export", 4,
       [this] {
         AreaListing listing(settings.MaxFbbsEntries);
         int result = 0;
         ExportAreas("SEND 2 TO C:\\LIST.TXT", areas_, listing, result);
       }},
      {"search", 50, [] { dos::FindFiles("C:\\MANY\\*.*"); }},
  };
  for (const Work& work : works) {
    EXPECT_EXIT(
        {
          int keys[2];
          if (pipe(keys) != 0) std::_Exit(2);
          UseTerminal(MakeRemoteTerminal(keys[0], open("/dev/null", O_WRONLY)));
          InstallCallerGoneHandler();
          dos::RunAtStopCheck(work.nth, [] { raise(SIGTERM); });
          work.run();
          std::exit(0);
        },
        ::testing::ExitedWithCode(kTerminatedExitCode), "")
        << work.what;
  }
}

// The names of a directory, hidden ones too, sorted.
std::vector<std::string> NamesIn(const std::string& hostDir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostDir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// SIGTERM in the middle of an export (at a stop check in the load of its
// area, after the export's file was made) takes
// back what the export made on the way out, as a failed export does: a new
// file, made under a hidden name, is removed; an appended file is cut back;
// a rewritten one stays as it was.
TEST_F(CallerGoneTest, SigtermDuringAnExportTakesBackWhatItMade) {
  WriteLongCatalogue(1'000'000);
  struct Case {
    const char* what;
    const char* statement;
    const char* keys;  // the answer to "<A>ppend-to, <R>ewrite the file"
    bool listExists;
  };

  const std::vector<Case> cases = {
      {"new file", "SEND 2 TO C:\\LIST.TXT", "", false},
      {"append", "SEND 2 TO C:\\LIST.TXT", "A", true},
      {"rewrite", "SEND 2 TO C:\\LIST.TXT", "R", true},
      {"per-area file", "SEND 2 TO *AREA.TXT", "", false},
  };
  const std::string oldList = "the list as it was\r\n\x1a";
  for (const Case& c : cases) {
    std::filesystem::remove(bbs_.Host("LIST.TXT"));
    if (c.listExists) bbs_.WriteFile("LIST.TXT", oldList);
    const std::vector<std::string> rootBefore = NamesIn(bbs_.Root());
    const std::vector<std::string> areaBefore = NamesIn(bbs_.Host("AREA"));
    EXPECT_EXIT(
        {
          int keys[2];
          if (pipe(keys) != 0) std::_Exit(2);
          if (write(keys[1], c.keys, std::strlen(c.keys)) < 0) std::_Exit(2);
          UseTerminal(MakeRemoteTerminal(keys[0], open("/dev/null", O_WRONLY)));
          InstallCallerGoneHandler();
          settings.MaxFbbsEntries = 30000;
          dos::RunAtStopCheck(12, [] { raise(SIGTERM); });
          AreaListing listing(settings.MaxFbbsEntries);
          int result = 0;
          ExportAreas(c.statement, areas_, listing, result);
          std::exit(0);
        },
        ::testing::ExitedWithCode(kTerminatedExitCode), "")
        << c.what;
    EXPECT_EQ(NamesIn(bbs_.Root()), rootBefore) << c.what;
    EXPECT_EQ(NamesIn(bbs_.Host("AREA")), areaBefore) << c.what;
    if (c.listExists) {
      EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), oldList) << c.what;
    }
  }
}

// A quiet export reads no keys, but watches for the end all the same:
// SIGTERM ends it at the next stop check with nothing of it left, while a
// hang-up the program was started deaf to (nohup) lets it finish.
TEST_F(CallerGoneTest, AQuietExportTakesBackWhatItMadeWhenToldToEnd) {
  WriteLongCatalogue(300'000);
  struct Case {
    int sent;
    bool ignoredAtStart;
    int exitCode;
    std::vector<std::string> namesLeft;
  };
  const std::vector<Case> cases = {
      {SIGTERM, false, kTerminatedExitCode, {"AREA"}},
      {SIGHUP, true, 0, {"AREA", "LIST.TXT"}},
  };
  static int sent = 0;
  for (const Case& c : cases) {
    std::filesystem::remove(bbs_.Host("LIST.TXT"));
    sent = c.sent;
    EXPECT_EXIT(
        {
          if (c.ignoredAtStart) signal(c.sent, SIG_IGN);
          settings.Quiet = settings.BatchSend = true;
          settings.MaxFbbsEntries = 30000;
          UseTerminal(MakeQuietTerminal(open("/dev/null", O_WRONLY)));
          InstallCallerGoneHandler();
          WatchForEndSignals();
          dos::RunAtStopCheck(4, [] { raise(sent); });
          AreaListing listing(settings.MaxFbbsEntries);
          int result = 0;
          ExportAreas("SEND 2 TO C:\\LIST.TXT", areas_, listing, result);
          std::exit(result);
        },
        ::testing::ExitedWithCode(c.exitCode), "")
        << c.sent;
    EXPECT_EQ(NamesIn(bbs_.Root()), c.namesLeft) << c.sent;
  }
}

// SIGTERM while a copy carries a large file to the other area: the half copy
// is removed, the entry goes back, and the program ends at once.
TEST_F(CallerGoneTest, SigtermDuringACopyRemovesTheHalfCopy) {
  bbs_.WriteFile("AREA/BIG.ZIP", std::string(4 << 20, 'b'));
  bbs_.MakeDir("OTHER");
  AddOtherArea();
  Add(EntryKind::Present, "BIG.ZIP", "a big file");
  listing_.Changed = true;
  EXPECT_EXIT(
      {
        int keys[2];
        if (pipe(keys) != 0) std::_Exit(2);
        UseTerminal(MakeRemoteTerminal(keys[0], open("/dev/null", O_WRONLY)));
        InstallCallerGoneHandler();
        Register();
        EditorState state(listing_, areas_);
        dos::RunAtStopCheck(3, [] { raise(SIGTERM); });
        TransferEntries(state, 1, 1, 2, 3, /*keep=*/true, /*byRange=*/true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kTerminatedExitCode), "");
  EXPECT_TRUE(std::filesystem::is_empty(bbs_.Host("OTHER")));
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "BIG.ZIP      a big file\r\n\x1a");
}

}  // namespace
}  // namespace kvl::test
