// A held directory is the directory that was held, not whatever its path
// names later: swapped for a link to another directory, every operation on a
// path below it still acts on the directory held; removed, it is a path that
// is not found. Nothing in the directory the link leads to is read, written,
// made, renamed or removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/byte_file.h"
#include "platform/dir_search.h"
#include "platform/dos_time.h"
#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "platform/file_ops.h"
#include "platform/held_directories.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

namespace fs = std::filesystem;
using test::TempBbs;

// Every name in a host directory with its bytes.
std::map<std::string, std::string> Contents(const TempBbs& bbs, const std::string& relative) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(bbs.Host(relative))) {
    const std::string name = entry.path().filename().string();
    contents[name] = fs::is_symlink(entry.path()) ? "-> link" : bbs.ReadFile(relative + "/" + name);
  }
  return contents;
}

class HeldDirectoryTest : public ::testing::Test {
 protected:
  HeldDirectoryTest() {
    for (const char* place : {"FILES/AREA", "OUTSIDE"}) {
      const std::string text = std::string(place) == "OUTSIDE" ? "outside" : "inside";
      for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "FILES.BBS"}) {
        bbs_.WriteFile(std::string(place) + "/" + name, text + "\r\n");
      }
    }
    EXPECT_TRUE(HoldDirectory("C:\\FILES\\AREA"));
    outside_ = Contents(bbs_, "OUTSIDE");
  }
  ~HeldDirectoryTest() override { SimulateNoDescriptorEntries(false); }
  // The area's directory moved away and its name made a link to OUTSIDE,
  // as a local user who may write above it could do.
  void SwapForALink() {
    fs::rename(bbs_.Host("FILES/AREA"), bbs_.Host("FILES/AREA.OLD"));
    fs::create_directory_symlink(bbs_.Host("OUTSIDE"), bbs_.Host("FILES/AREA"));
  }
  TempBbs bbs_;
  std::map<std::string, std::string> outside_;
};

TEST_F(HeldDirectoryTest, EveryOperationActsOnTheDirectoryHeld) {
  SwapForALink();
  const std::string area = "C:\\FILES\\AREA\\";
  EXPECT_TRUE(DirectoryExists("C:\\FILES\\AREA"));
  std::set<std::string> listed;
  for (const DirEntry& file : FindFiles(area + "*.*")) listed.insert(file.name.str());
  EXPECT_EQ(TakeIoResult(), kOk);
  EXPECT_EQ(listed, (std::set<std::string>{"A.TXT", "B.TXT", "C.TXT", "FILES.BBS"}));
  {
    TextReader reader;
    std::string line;
    ASSERT_TRUE(reader.Open(area + "a.txt"));
    ASSERT_TRUE(reader.ReadLine(line, 80));
    EXPECT_EQ(line, "inside");
  }
  TextWriter made;
  ASSERT_TRUE(made.Create(area + "NEW.TXT"));
  ASSERT_TRUE(made.WriteLine("new") && made.Close());
  TextWriter replaced;
  ASSERT_TRUE(replaced.Replace(area + "A.TXT"));
  ASSERT_TRUE(replaced.WriteLine("replaced") && replaced.Close());
  TextWriter appended;
  ASSERT_TRUE(appended.Append(area + "B.TXT"));
  ASSERT_TRUE(appended.WriteLine("appended") && appended.Close());
  EXPECT_TRUE(DeleteFile(area + "C.TXT"));
  EXPECT_TRUE(RenameFile(area + "NEW.TXT", area + "RENAMED.TXT"));
  EXPECT_TRUE(LinkOrCopy(area + "FILES.BBS", area + "FILES.BAK"));
  EXPECT_TRUE(SetFileTime(area + "B.TXT", PackDosTime({1999, 1, 2, 3, 4, 6})));
  std::string aside;
  EXPECT_TRUE(SetAside(area + "FILES.BAK", aside));
  EXPECT_TRUE(RemoveOwnFile(aside));
  EXPECT_EQ(ResolvedDosPath(area + "A.TXT"), "C:\\FILES\\AREA.OLD\\A.TXT");
  ASSERT_TRUE(ChangeDir("C:\\FILES\\AREA"));
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(fs::path(cwd), fs::canonical(bbs_.Host("FILES/AREA.OLD")));
  ASSERT_TRUE(ChangeDir("C:\\"));

  EXPECT_EQ(Contents(bbs_, "OUTSIDE"), outside_);
  EXPECT_EQ(Contents(bbs_, "FILES/AREA.OLD"),
            (std::map<std::string, std::string>{{"A.TXT", "replaced\r\n"},
                                                {"B.TXT", "inside\r\nappended\r\n"},
                                                {"FILES.BBS", "inside\r\n"},
                                                {"RENAMED.TXT", "new\r\n"}}));
}

// The same inside a lookup scope, where the directory's names are kept: the
// held directory's names are the ones kept.
TEST_F(HeldDirectoryTest, AScopeKeepsTheHeldDirectorysNames) {
  LookupScope scope;
  EXPECT_TRUE(FileExists("C:\\FILES\\AREA\\files.bbs"));
  SwapForALink();
  NoteWaitEnded();
  bbs_.WriteFile("OUTSIDE/ONLY.TXT", "outside only\r\n");
  outside_ = Contents(bbs_, "OUTSIDE");
  EXPECT_FALSE(FileExists("C:\\FILES\\AREA\\only.txt"));
  TextWriter made;
  ASSERT_TRUE(made.Create("C:\\FILES\\AREA\\FILES.BBS", NewName::AsGiven) == false);
  EXPECT_EQ(TakeIoResult(), kAccessDenied);  // taken, in the held directory
  ASSERT_TRUE(made.Create("C:\\FILES\\AREA\\ONLY.TXT"));
  ASSERT_TRUE(made.Close());
  EXPECT_TRUE(bbs_.Exists("FILES/AREA.OLD/ONLY.TXT"));
  EXPECT_EQ(Contents(bbs_, "OUTSIDE"), outside_);
}

// A held directory that is removed is gone: its paths are not found, even
// when its name now leads to another directory.
TEST_F(HeldDirectoryTest, ARemovedDirectoryIsAPathNotFound) {
  SwapForALink();
  fs::remove_all(bbs_.Host("FILES/AREA.OLD"));
  const std::string area = "C:\\FILES\\AREA\\";
  EXPECT_FALSE(DirectoryExists("C:\\FILES\\AREA"));
  EXPECT_FALSE(FileExists(area + "A.TXT"));
  EXPECT_TRUE(FindFiles(area + "*.*").empty());
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  TextWriter made;
  EXPECT_FALSE(made.Create(area + "NEW.TXT"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  TextReader reader;
  EXPECT_FALSE(reader.Open(area + "A.TXT"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_FALSE(DeleteFile(area + "B.TXT"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_FALSE(ChangeDir("C:\\FILES\\AREA"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_EQ(Contents(bbs_, "OUTSIDE"), outside_);
  // Let go, the name leads where it leads.
  ReleaseHeldDirectories();
  EXPECT_TRUE(FileExists(area + "A.TXT"));
}

// Without /proc/self/fd a held directory is reached by its path, and its
// identity is checked at each use: swapped, it is a path not found, and
// nothing outside is touched. Files of the area are still read with the
// held reach.
TEST_F(HeldDirectoryTest, WithoutDescriptorEntriesASwappedDirectoryIsAPathNotFound) {
  ReleaseHeldDirectories();
  SimulateNoDescriptorEntries(true);
  ASSERT_TRUE(HoldDirectory("C:\\FILES\\AREA"));
  const std::string area = "C:\\FILES\\AREA\\";
  TextReader reader;
  EXPECT_TRUE(reader.Open(area + "A.TXT", Reach::HeldDirectories));
  reader.Close();
  SwapForALink();
  TextWriter made;
  EXPECT_FALSE(made.Create(area + "NEW.TXT"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_FALSE(DeleteFile(area + "B.TXT"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_FALSE(reader.Open(area + "A.TXT"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_FALSE(DirectoryExists("C:\\FILES\\AREA"));
  SimulateNoDescriptorEntries(false);
  EXPECT_EQ(Contents(bbs_, "OUTSIDE"), outside_);
}

// An area at a drive's root holds the root: the drive's directory swapped
// for a link, its paths still lead into the directory held.
TEST(HeldRootTest, AHeldRootHoldsEveryPathOfItsDrive) {
  TempBbs bbs(/*withDriveD=*/true);
  bbs.WriteFile("OUTSIDE/A.TXT", "outside\r\n");
  ASSERT_TRUE(HoldDirectory("D:\\"));
  const std::string rootD = bbs.RootD();
  fs::rename(rootD, rootD + ".held");
  fs::create_directory_symlink(bbs.Host("OUTSIDE"), rootD);
  TextWriter made;
  const bool created = made.Create("D:\\NEW.TXT") && made.Close();
  const bool seen = DirectoryExists("D:\\");
  const bool outsideSeen = FileExists("D:\\A.TXT");
  fs::remove(rootD);
  fs::rename(rootD + ".held", rootD);
  EXPECT_TRUE(created);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(outsideSeen);
  EXPECT_TRUE(fs::exists(rootD + "/NEW.TXT"));
  EXPECT_FALSE(bbs.Exists("OUTSIDE/NEW.TXT"));
}

// Host paths shown to a person (the set-up check's report) are the paths the
// directories have, never a descriptor's entry.
TEST_F(HeldDirectoryTest, ShownHostPathsAreTheDirectoriesOwn) {
  std::string host;
  ASSERT_EQ(ToHostPath("C:\\FILES\\AREA\\A.TXT", host), kOk);
  EXPECT_EQ(host, bbs_.Host("FILES/AREA/A.TXT"));
}

}  // namespace
}  // namespace kvl::dos
