// Every writer of the store, failed at every file system call it makes and
// stopped dead at every one of them as a crash would: afterwards the
// catalogue on disk is byte for byte the old one or the new one (the old one
// after a reported failure), no file of the writer's own is ever listed,
// nothing the writer was given is lost, and the next normal run works. (The
// transfer's table, on the same machinery, is in tests/editor/commands.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "store/catalogue_names.h"
#include "store/dir_bbs_writer.h"
#include "store/export.h"
#include "store/files_bbs_writer.h"
#include "store/write_back_faults.h"
#include "store/write_back.h"

namespace kvl {
namespace {

// --- FILES.BBS ------------------------------------------------------------

class FilesBbsFaults : public WriteBackFaultTest {
 protected:
  const std::string old_ = "-- old catalogue\r\nA.ZIP        old a\r\n\x1a";
  const std::string new_ = "-- old catalogue\r\nA.ZIP        new a\r\nB.ZIP        \r\n\x1a";

  void SetUpTree() {
    std::filesystem::remove_all(bbs_.Host("AREA"));
    bbs_.WriteFile("AREA/FILES.BBS", old_);
    bbs_.WriteFile("AREA/FILES.BAK", "-- older\r\n");
    bbs_.WriteFile("AREA/A.ZIP", "a");
    bbs_.WriteFile("AREA/B.ZIP", "b");
  }
  // The listing as edited: a new description, the orphan adopted.
  std::unique_ptr<AreaListing> Edited() {
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    listing->Entry(2).Description = "new a";
    listing->Entry(3).Kind = EntryKind::Present;
    listing->Entry(3).Description = "";
    listing->Changed = true;
    return listing;
  }
  int Write(const AreaListing& listing) {
    int result = -1;
    WriteFilesBbs(listing, "C:\\AREA", result);
    return result;
  }
  // After any run: the old catalogue or the new one; the next run works.
  void ExpectRecoverable(const std::string& trace) {
    SCOPED_TRACE(trace);
    const std::string now = bbs_.ReadFile("AREA/FILES.BBS");
    EXPECT_TRUE(now == old_ || now == new_) << now;
    ListingOf("C:\\AREA");
    const std::vector<std::string> left = Leftovers("AREA");
    EXPECT_EQ(Write(*Edited()), 0);
    EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), new_);
    EXPECT_EQ(Leftovers("AREA"), left) << "a file under a temporary name is never reused or removed";
  }
};

TEST_F(FilesBbsFaults, EveryFailurePointKeepsTheOldCatalogue) {
  for (bool noBak : {false, true}) {
    settings.NoBak = noBak;
    auto points = PointsOf([&] { SetUpTree(); }, [&] { Write(*Edited()); });
    ASSERT_GE(points.size(), 5u);
    for (const Point& point : points) {
      SCOPED_TRACE(Trace(point, noBak ? "failure (no bak)" : "failure"));
      SetUpTree();
      auto listing = Edited();
      InstallScreen();
      dos::InjectFault({point.op, point.nth, ErrorFor(point.op)});
      const int result = Write(*listing);
      dos::ClearFault();
      if (result != 0) {
        EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), old_);
        // The message names the step and the temporary file.
        EXPECT_NE(screen_->Row(10).find("C:\\AREA\\$file$.$$$"), std::string::npos) << screen_->Row(10);
        EXPECT_EQ(Leftovers("AREA"), std::vector<std::string>{});
      }
      // The edits are still in hand.
      EXPECT_EQ(listing->Entry(2).Description, "new a");
      ExpectRecoverable("next run");
    }
  }
}

TEST_F(FilesBbsFaults, EveryCrashPointLeavesTheOldOrTheNewCatalogue) {
  for (bool noBak : {false, true}) {
    settings.NoBak = noBak;
    auto points = PointsOf([&] { SetUpTree(); }, [&] { Write(*Edited()); });
    for (const Point& point : points) {
      SetUpTree();
      auto listing = Edited();
      EXPECT_TRUE(CrashAt(point, [&] { Write(*listing); })) << Trace(point, "crash");
      ExpectRecoverable(Trace(point, noBak ? "crash (no bak)" : "crash"));
    }
  }
}

// --- an appender at every point of a write-back ----------------------------

// The BBS's upload processor appends a line at any moment: before the
// write-back looks, while its note waits, and at every file system call it
// makes (while the temporary file is written and synced, just before and
// just after the rename, while the catalogue is written again). Every line
// appended is in FILES.BBS afterwards, once, with and without NO BAK.
class AppenderFaults : public WriteBackFaultTest {
 protected:
  void SetUpTree() {
    std::filesystem::remove_all(bbs_.Host("AREA"));
    bbs_.WriteFile("AREA/FILES.BBS", "-- old catalogue\r\nA.ZIP        old a\r\n\x1a");
    bbs_.WriteFile("AREA/A.ZIP", "a");
  }
  // As a DOS upload processor appends: the final Ctrl-Z taken off, the line
  // added, the Ctrl-Z put back (on whatever file the name gives now); or
  // blindly, after the Ctrl-Z (>>).
  bool blind_ = false;
  void Append(const std::string& name) {
    const std::string path = bbs_.Host("AREA/FILES.BBS");
    if (blind_) {
      std::ofstream(path, std::ios::binary | std::ios::app) << name + "      uploaded\r\n";
      return;
    }
    std::string bytes = bbs_.ReadFile("AREA/FILES.BBS");
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, static_cast<long>(bytes.size()), SEEK_SET);
    const std::string line = name + "      uploaded\r\n\x1a";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
  int WriteBack(AreaListing& listing) {
    int result = -1;
    WriteBackFilesBbs(listing, "C:\\AREA", result);
    return result;
  }
  std::unique_ptr<AreaListing> Edited() {
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    listing->Entry(2).Description = "new a";
    listing->Changed = true;
    return listing;
  }
  // How often each line of the catalogue on disk names a file.
  std::map<std::string, int> NamesListed() {
    std::map<std::string, int> names;
    for (const std::string& line : ListingOf("C:\\AREA")) names[line.substr(0, line.find(' '))]++;
    return names;
  }
};

TEST_F(AppenderFaults, NoLineAppendedAtAnyPointIsLost) {
  for (int form = 0; form < 4; ++form) {
    const bool noBak = form % 2 == 1;
    blind_ = form >= 2;
    settings.NoBak = noBak;
    const auto run = [&] {
      auto listing = Edited();
      Append("UP1.ZIP");
      SwapTerminal(std::make_unique<test::ActingAtTheKey>([&] { Append("UP2.ZIP"); }));
      EXPECT_EQ(WriteBack(*listing), 0);
    };
    auto points = PointsOf([&] { SetUpTree(); }, run);
    ASSERT_GE(points.size(), 5u);
    for (const Point& point : points) {
      SCOPED_TRACE(Trace(point, noBak ? "line appended (no bak)" : "line appended"));
      SCOPED_TRACE(blind_ ? "after the Ctrl-Z" : "before the Ctrl-Z");
      SetUpTree();
      auto listing = Edited();
      Append("UP1.ZIP");
      SwapTerminal(std::make_unique<test::ActingAtTheKey>([&] { Append("UP2.ZIP"); }));
      bool reached = false;
      dos::ClearFault();
      dos::SetCallHook(point.op, point.nth, [&] {
        reached = true;
        Append("UP3.ZIP");
      });
      EXPECT_EQ(WriteBack(*listing), 0);
      dos::ClearFault();
      EXPECT_TRUE(reached);
      const std::map<std::string, int> expected{{"--", 1}, {"A.ZIP", 1}, {"UP1.ZIP", 1}, {"UP2.ZIP", 1}, {"UP3.ZIP", 1}};
      EXPECT_EQ(NamesListed(), expected);
      EXPECT_EQ(Leftovers("AREA"), std::vector<std::string>{});
      if (!noBak) {
        // The backup is the catalogue that was replaced.
        const std::string backup = bbs_.ReadFile("AREA/FILES.BAK");
        EXPECT_EQ(backup.rfind("-- old catalogue\r\nA.ZIP        old a\r\n", 0), 0u) << backup;
        EXPECT_NE(backup.find("UP1.ZIP"), std::string::npos) << backup;
      }
    }
  }
}

// An area without FILES.BBS: the BBS's first upload makes it (>> creates the
// file) at any point of the write-back; its line is taken in, never replaced.
TEST_F(AppenderFaults, ACatalogueMadeMeanwhileIsTakenInNotReplaced) {
  blind_ = true;
  const auto setUp = [&] {
    std::filesystem::remove_all(bbs_.Host("AREA"));
    bbs_.WriteFile("AREA/A.ZIP", "a");
  };
  const auto adopted = [&] {
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    listing->Entry(1).Kind = EntryKind::Present;
    listing->Entry(1).Description = "adopted";
    listing->Changed = true;
    return listing;
  };
  auto points = PointsOf(setUp, [&] {
    auto listing = adopted();
    WriteBack(*listing);
  });
  ASSERT_GE(points.size(), 4u);
  for (const Point& point : points) {
    SCOPED_TRACE(Trace(point, "catalogue made"));
    setUp();
    auto listing = adopted();
    InstallScreen(" ");
    dos::ClearFault();
    dos::SetCallHook(point.op, point.nth, [&] { Append("UP.ZIP"); });
    EXPECT_EQ(WriteBack(*listing), 0);
    dos::ClearFault();
    EXPECT_EQ(NamesListed(), (std::map<std::string, int>{{"A.ZIP", 1}, {"UP.ZIP", 1}}));
    EXPECT_EQ(Leftovers("AREA"), std::vector<std::string>{});
  }
}

// --- DIR.BBS --------------------------------------------------------------

class DirBbsFaults : public WriteBackFaultTest {
 protected:
  void SetUpTree() {
    std::filesystem::remove_all(bbs_.Host("AREA"));
    bbs_.WriteFile("AREA/DIR.BBS", "Old description\r\n");
  }
  int Write() {
    int result = -1;
    WriteDirBbs("New description", "C:\\AREA", result);
    return result;
  }
};

TEST_F(DirBbsFaults, EveryFailureAndCrashPointLeavesTheOldOrTheNewFile) {
  const std::string old = "Old description\r\n", now = "New description\r\n\x1a";
  auto points = PointsOf([&] { SetUpTree(); }, [&] { Write(); });
  ASSERT_GE(points.size(), 5u);
  for (const Point& point : points) {
    SCOPED_TRACE(Trace(point, "failure"));
    SetUpTree();
    dos::InjectFault({point.op, point.nth, ErrorFor(point.op)});
    const int result = Write();
    dos::ClearFault();
    if (result != 0) {
      EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), old);
      EXPECT_EQ(Leftovers("AREA"), std::vector<std::string>{});
    }
    EXPECT_EQ(Write(), 0);
    EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), now);
  }
  for (const Point& point : points) {
    SCOPED_TRACE(Trace(point, "crash"));
    SetUpTree();
    EXPECT_TRUE(CrashAt(point, [&] { Write(); }));
    const std::string after = bbs_.ReadFile("AREA/DIR.BBS");
    EXPECT_TRUE(after == old || after == now) << after;
    EXPECT_EQ(Write(), 0);
    EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), now);
  }
}

// --- the export -------------------------------------------------------------

class ExportFaults : public WriteBackFaultTest {
 protected:
  void SetUpTree() {
    areas_.Reset(1);
    auto area = std::make_unique<AreaRecord>();
    area->ParentPath = "C:\\";
    area->DirName = "AREA";
    area->AreaDescription = "The area";
    areas_.Slots[1] = std::move(area);
    std::filesystem::remove_all(bbs_.Host("AREA"));
    // More lines than one write block holds, and room for all of them.
    settings.MaxFbbsEntries = 2500;
    std::string catalogue;
    for (int i = 0; i < 2000; ++i) catalogue += "F" + std::to_string(i) + ".ZIP  a description\r\n";
    bbs_.WriteFile("AREA/FILES.BBS", catalogue);
    bbs_.WriteFile("LIST.TXT", "an earlier export\r\n\x1a");
    std::filesystem::remove(bbs_.Host("NEW.TXT"));
  }
  int Export(const std::string& statement) {
    AreaListing listing(settings.MaxFbbsEntries);
    int result = -1;
    ExportAreas(statement, areas_, listing, result);
    return result;
  }
  AreaTable areas_;
};

// A failed write stops the program (101) and takes back what the export
// wrote: a new file goes, an old one stays as it was.
TEST_F(ExportFaults, EveryFailurePointTakesBackWhatTheExportWrote) {
  settings.BatchSend = true;
  for (const char* destination : {"NEW.TXT", "LIST.TXT"}) {
    const std::string statement = std::string("SEND 1 1 TO ") + destination;
    auto points = PointsOf([&] { SetUpTree(); }, [&] { Export(statement); });
    ASSERT_GE(points.size(), 2u);
    for (const Point& point : points) {
      SCOPED_TRACE(Trace(point, destination));
      SetUpTree();
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        dos::InjectFault({point.op, point.nth, ErrorFor(point.op)});
        std::_Exit(Export(statement));
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0) {
        EXPECT_NE(bbs_.ReadFile(destination).find("F1999.ZIP"), std::string::npos);
      } else {
        EXPECT_FALSE(bbs_.Exists("NEW.TXT"));
        EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), "an earlier export\r\n\x1a");
        EXPECT_EQ(Leftovers(""), std::vector<std::string>{});
      }
    }
  }
}

// A program killed at any point of an export to a new file leaves no part of
// it under the file's name: the file is there whole, or not at all.
TEST_F(ExportFaults, AKillAtAnyPointLeavesNoPartialNewFile) {
  settings.BatchSend = true;
  const std::string statement = "SEND 1 1 TO NEW.TXT";
  auto points = PointsOf([&] { SetUpTree(); }, [&] { Export(statement); });
  ASSERT_GE(points.size(), 2u);
  std::string whole;
  {
    SetUpTree();
    ASSERT_EQ(Export(statement), 0);
    whole = bbs_.ReadFile("NEW.TXT");
  }
  for (const Point& point : points) {
    SCOPED_TRACE(Trace(point, "crash"));
    SetUpTree();
    EXPECT_TRUE(CrashAt(point, [&] { Export(statement); }));
    if (bbs_.Exists("NEW.TXT")) {
      EXPECT_EQ(bbs_.ReadFile("NEW.TXT"), whole);
    }
  }
}

}  // namespace
}  // namespace kvl
