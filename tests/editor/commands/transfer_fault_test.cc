// A move's target list and a copy to another drive, failed at every file
// system call the transfer makes and stopped dead at every one: no file and
// no catalogue is ever lost, and a reported failure undoes the transfer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "editor/commands/transfer.h"
#include "editor/core/editor_state.h"
#include "platform/drives.h"
#include "store/write_back_faults.h"

namespace kvl {
namespace {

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
  // Neither file is ever lost: each is whole in one area or the other, and
  // no part of a file is ever under a real name.
  void ExpectFilesWhole(bool toD) {
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"A.ZIP", "aaa"},
                                      std::pair<std::string, std::string>{"B.ZIP", std::string(70000, 'b')}}) {
      const std::string here = ReadHost(bbs_.Host("ONE/" + name));
      const std::string there = ReadHost(Target(toD) + "/" + name);
      EXPECT_TRUE(here == bytes || there == bytes) << name;
      EXPECT_TRUE(here == bytes || here == "(none)") << name << " here: " << here.size() << " bytes";
      EXPECT_TRUE(there == bytes || there == "(none)") << name << " there: " << there.size() << " bytes";
    }
  }

  // Each file is described in the catalogue of the area it is in: the other
  // area's list has its line before the file arrives, this area's keeps it
  // until the editor writes it back.
  void ExpectFilesDescribed(bool toD) {
    const std::string here = ReadHost(bbs_.Host("ONE/FILES.BBS"));
    const std::string there = ReadHost(Target(toD) + "/FILES.BBS");
    for (const std::string name : {"A.ZIP", "B.ZIP"}) {
      if (ReadHost(bbs_.Host("ONE/" + name)) != "(none)") {
        EXPECT_NE(here.find(name), std::string::npos) << name;
      }
      if (ReadHost(Target(toD) + "/" + name) != "(none)") {
        EXPECT_NE(there.find("\n" + name), std::string::npos) << name << " is in the other area, unlisted: " << there;
      }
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
      ExpectFilesDescribed(toD);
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
      ExpectFilesDescribed(toD);
      ListingOf("C:\\ONE");
      ListingOf(toD ? "D:\\TWO" : "C:\\TWO");
    }
  }
}

}  // namespace
}  // namespace kvl
