// Every writer, failed at every file system call it makes and stopped dead at
// every one of them as a crash would: afterwards the catalogue on disk is
// byte for byte the old one or the new one (the old one after a reported
// failure), no file of the writer's own is ever listed, nothing the writer
// was given is lost, and the next normal run works.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/transfer.h"
#include "editor/core/editor_state.h"
#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "store/catalogue_names.h"
#include "store/dir_bbs_writer.h"
#include "store/export.h"
#include "store/files_bbs_writer.h"
#include "store_fixture.h"

namespace kvl {
namespace {

using dos::FaultOp;
using test::AddEntry;

struct Point {
  FaultOp op;
  int nth;
};

constexpr FaultOp kOps[] = {FaultOp::Create, FaultOp::Write,  FaultOp::Fsync,   FaultOp::Close,
                            FaultOp::Rename, FaultOp::Link,   FaultOp::Unlink,  FaultOp::Truncate};

const char* OpName(FaultOp op) {
  static const char* names[] = {"create", "write", "fsync", "close", "rename", "link", "unlink", "truncate"};
  return names[static_cast<int>(op)];
}

// The error a failing call gives: a full disk where data goes, an I/O error
// elsewhere.
int ErrorFor(FaultOp op) { return op == FaultOp::Create || op == FaultOp::Write ? ENOSPC : EIO; }

std::string Trace(const Point& point, const char* how) {
  return std::string(how) + " at " + OpName(point.op) + " #" + std::to_string(point.nth);
}

class WriteBackFaultTest : public test::StoreTest {
 protected:
  // Every call the run makes, one point each, counted on a clean run.
  std::vector<Point> PointsOf(const std::function<void()>& setUp, const std::function<void()>& run) {
    setUp();
    dos::ClearFault();
    run();
    std::vector<Point> points;
    for (FaultOp op : kOps) {
      for (int n = 1; n <= dos::FaultOpCalls(op); ++n) points.push_back({op, n});
    }
    dos::ClearFault();
    return points;
  }

  // Runs body in a child process stopped dead at the point; true when the
  // child was stopped there (the point was reached).
  static bool CrashAt(const Point& point, const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      dos::InjectFault({point.op, point.nth, 0, /*crash=*/true});
      body();
      std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // Loads a folder and returns its lines in a short form; no program file
  // may show up among them.
  std::vector<std::string> ListingOf(const std::string& folder) {
    int result = -1;
    auto listing = Load(folder, result);
    EXPECT_EQ(result, 0) << folder;
    std::vector<std::string> lines;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& entry = listing->Entry(i);
      EXPECT_FALSE(IsWriterTemporaryName(entry.Name.str())) << entry.Name.str();
      lines.push_back(entry.Kind == EntryKind::Comment ? entry.Text.str()
                                                       : entry.Name.str() + " " + entry.Description.str());
    }
    return lines;
  }

  // The names of a directory that the program made and left: its temporary
  // files (a crash may leave one; it must never be listed) and hidden files.
  std::vector<std::string> Leftovers(const std::string& relative) const {
    std::vector<std::string> left;
    for (const std::string& name : NamesIn(relative)) {
      if (IsWriterTemporaryName(name) || name[0] == '.') left.push_back(name);
    }
    return left;
  }
};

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

// --- a move's target list and a copy to another drive ----------------------

class TransferFaults : public WriteBackFaultTest {
 protected:
  // Drive D of a tree of its own; drive C stays the fixture's.
  TransferFaults() : bbsWithD_(true) {
    std::filesystem::current_path(bbs_.Root());
    dos::InitDrives(("C=" + bbs_.Root() + ";D=" + bbsWithD_.RootD()).c_str());
  }

  const std::string oldList_ = "-*- the other area -*-\r\nOLD.ZIP      Old\r\n";

  void SetUpTree(bool toD) {
    std::filesystem::remove_all(bbs_.Host("ONE"));
    std::filesystem::remove_all(Target(toD));
    bbs_.WriteFile("ONE/FILES.BBS", "A.ZIP        Alpha\r\nB.ZIP        Beta\r\n");
    bbs_.WriteFile("ONE/A.ZIP", "aaa");
    bbs_.WriteFile("ONE/B.ZIP", std::string(70000, 'b'));
    std::filesystem::create_directories(Target(toD));
    WriteHost(Target(toD) + "/FILES.BBS", oldList_);
    WriteHost(Target(toD) + "/OLD.ZIP", "old");
    areas_.Reset(3);
    areas_.Slots[1] = MakeArea("C:\\", "ONE");
    areas_.Slots[2] = toD ? MakeArea("D:\\", "TWO") : MakeArea("C:\\", "TWO");
    int result = -1;
    listing_ = Load("C:\\ONE", result);
    listing_->AreaNumber = 1;
  }
  std::string Target(bool toD) const { return toD ? bbsWithD_.RootD() + "/TWO" : bbs_.Host("TWO"); }
  static void WriteHost(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  static std::string ReadHost(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "(none)";
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
  }
  static std::unique_ptr<AreaRecord> MakeArea(const char* parent, const char* name) {
    auto area = std::make_unique<AreaRecord>();
    area->ParentPath = parent;
    area->DirName = name;
    return area;
  }
  int Move() {
    EditorState state(*listing_, areas_);
    InstallScreen("xxxxxx");
    return TransferEntries(state, 1, 2, 1, 2, /*keep=*/false, /*byRange=*/true);
  }
  // Neither file is ever lost: each is whole in one area or the other.
  void ExpectFilesWhole(bool toD) {
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"A.ZIP", "aaa"},
                                      std::pair<std::string, std::string>{"B.ZIP", std::string(70000, 'b')}}) {
      const std::string here = ReadHost(bbs_.Host("ONE/" + name));
      const std::string there = ReadHost(Target(toD) + "/" + name);
      EXPECT_TRUE(here == bytes || there == bytes) << name;
    }
  }

  test::TempBbs bbsWithD_;
  AreaTable areas_;
  std::unique_ptr<AreaListing> listing_;
};

TEST_F(TransferFaults, EveryFailurePointUndoesTheTransfer) {
  for (bool toD : {false, true}) {
    auto points = PointsOf([&] { SetUpTree(toD); }, [&] { Move(); });
    ASSERT_GE(points.size(), 6u);
    for (const Point& point : points) {
      SCOPED_TRACE(Trace(point, toD ? "failure, to another drive" : "failure"));
      SetUpTree(toD);
      dos::InjectFault({point.op, point.nth, ErrorFor(point.op)});
      const int result = Move();
      dos::ClearFault();
      const std::string list = ReadHost(Target(toD) + "/FILES.BBS");
      if (result != 0) {
        // Undone: the other catalogue as it was, both files back here, the
        // listing as before.
        EXPECT_EQ(list, oldList_);
        EXPECT_EQ(ReadHost(bbs_.Host("ONE/A.ZIP")), "aaa");
        EXPECT_EQ(ReadHost(bbs_.Host("ONE/B.ZIP")), std::string(70000, 'b'));
        EXPECT_EQ(listing_->Count, 2);
        EXPECT_EQ(listing_->Entry(1).Kind, EntryKind::Present);
        EXPECT_EQ(listing_->Entry(2).Kind, EntryKind::Present);
      } else {
        EXPECT_EQ(list.rfind("-*- the other area -*-\r\nA.ZIP        Alpha\r\nB.ZIP        Beta\r\n", 0), 0u) << list;
        EXPECT_EQ(listing_->Count, 0);
      }
      ExpectFilesWhole(toD);
      ListingOf("C:\\ONE");
      ListingOf(toD ? "D:\\TWO" : "C:\\TWO");
    }
  }
}

TEST_F(TransferFaults, EveryCrashPointLosesNoFileAndNoCatalogue) {
  for (bool toD : {false, true}) {
    auto points = PointsOf([&] { SetUpTree(toD); }, [&] { Move(); });
    for (const Point& point : points) {
      SCOPED_TRACE(Trace(point, toD ? "crash, to another drive" : "crash"));
      SetUpTree(toD);
      EXPECT_TRUE(CrashAt(point, [&] { Move(); }));
      const std::string list = ReadHost(Target(toD) + "/FILES.BBS");
      const std::string moved = oldList_.substr(0, 24) + "A.ZIP        Alpha\r\nB.ZIP        Beta\r\n" +
                                oldList_.substr(24) + "\x1a";
      EXPECT_TRUE(list == oldList_ || list == moved) << list;
      EXPECT_EQ(ReadHost(bbs_.Host("ONE/FILES.BBS")), "A.ZIP        Alpha\r\nB.ZIP        Beta\r\n");
      ExpectFilesWhole(toD);
      ListingOf("C:\\ONE");
      ListingOf(toD ? "D:\\TWO" : "C:\\TWO");
    }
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
      if (WEXITSTATUS(status) != 0) {
        EXPECT_FALSE(bbs_.Exists("NEW.TXT"));
        EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), "an earlier export\r\n\x1a");
        EXPECT_EQ(Leftovers(""), std::vector<std::string>{});
      }
    }
  }
}

}  // namespace
}  // namespace kvl
