// Area paths made absolute, split into ParentPath and DirName, and tested
// without leaving any drive in another directory.
#include "fidosys/area_paths.h"

#include <filesystem>

#include "fidosys_fixture.h"
#include "platform/drives.h"
#include "platform/lookup_scope.h"
#include "support/ordinary_user.h"

#include <sys/stat.h>

namespace kvl::test {
namespace {

class AreaPathsTest : public FidosysTest {
 protected:
  AreaPathsTest() : FidosysTest(/*withDriveD=*/true) {}

  // A table with one area per path, in slots 1.., and their whole paths.
  void Fill(const std::vector<std::string>& paths) {
    areas_.Reset(static_cast<int>(paths.size()) + 2);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      auto record = std::make_unique<AreaRecord>();
      record->ParentPath = paths[i];
      areas_.Slots[i + 1] = std::move(record);
      notes_.KeepPath(static_cast<int>(i) + 1, paths[i]);
    }
  }
  bool Resolve() { return ResolveAreaPaths(areas_, notes_, problem_); }

  AreaTable areas_;
  ReaderNotes notes_;
  bool problem_ = false;
};

TEST_F(AreaPathsTest, EveryFormBecomesParentAndName) {
  for (const char* dir : {"BBS/FILES/UPLOADS", "FILES/GAMES", "BBS/FILES/CD"}) bbs_.MakeDir(dir);
  std::filesystem::create_directories(bbs_.RootD() + "/UPLOADS");
  std::filesystem::create_directories(bbs_.RootD() + "/NEW/UPLOADS");
  // D's current directory is D:\NEW; the program stands in C:\BBS.
  ASSERT_TRUE(dos::ChangeDir("D:\\NEW"));
  ASSERT_TRUE(dos::ChangeDir("C:\\BBS"));

  struct Case {
    std::string path, parent, name;
  };
  const std::vector<Case> cases = {
      {"FILES\\UPLOADS", "C:\\BBS\\FILES\\", "UPLOADS"},        // relative
      {"files\\cd", "C:\\BBS\\FILES\\", "CD"},                  // in capitals
      {"\\FILES", "C:\\", "FILES"},                             // rooted
      {"C:\\FILES\\GAMES", "C:\\FILES\\", "GAMES"},             // full
      {"D:\\UPLOADS\\", "D:\\", "UPLOADS"},                     // trailing backslash
      {"D:UPLOADS", "D:\\NEW\\", "UPLOADS"},                    // relative to D's directory
      {"C:FILES\\CD", "C:FILES\\", "CD"},                       // on cur's drive: kept as given
      {"C:", "", "C:"},                                         // likewise: the root's folder
      {"D:\\", "", "D:"},                                       // a root
      {"C:\\", "", "C:"},
      {"C:\\BBS\\..\\FILES\\.\\GAMES", "C:\\FILES\\", "GAMES"},  // "." and ".."
      {"C:/BBS/FILES/UPLOADS", "C:\\BBS\\FILES\\", "UPLOADS"},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);
  Fill(paths);

  EXPECT_TRUE(Resolve());
  EXPECT_FALSE(problem_);
  EXPECT_TRUE(Lines().empty());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const AreaRecord& record = Slot(areas_, static_cast<int>(i) + 1);
    EXPECT_EQ(record.ParentPath, cases[i].parent) << cases[i].path;
    EXPECT_EQ(record.DirName, cases[i].name) << cases[i].path;
  }
  // No drive was left elsewhere.
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\BBS");
  EXPECT_EQ(dos::GetCurrentDir(4), "D:\\NEW");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(bbs_.Host("BBS")));
}

// A drive-relative path on cur's drive is kept as it was given, and tested
// below cur even when the test of an earlier area has moved drive C.
TEST_F(AreaPathsTest, DriveRelativeOnTheCurrentDriveIsTestedBelowCur) {
  bbs_.MakeDir("BBS/UPLOADS");
  bbs_.MakeDir("OTHER/NEW");
  ASSERT_TRUE(dos::ChangeDir("C:\\BBS"));
  Fill({"C:\\OTHER", "c:uploads", "C:\\OTHER", "C:NEW"});
  EXPECT_TRUE(Resolve());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:NEW NOT FOUND"}));
  EXPECT_EQ(TakenSlots(areas_), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Slot(areas_, 2).ParentPath, "");
  EXPECT_EQ(Slot(areas_, 2).DirName, "C:UPLOADS");
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\BBS");
}

TEST_F(AreaPathsTest, RelativePathFromTheRoot) {
  bbs_.MakeDir("FILES/NEW");
  Fill({"FILES\\NEW"});
  EXPECT_TRUE(Resolve());
  EXPECT_EQ(Slot(areas_, 1).ParentPath, "C:\\FILES\\");
  EXPECT_EQ(Slot(areas_, 1).DirName, "NEW");
  EXPECT_EQ(dos::GetCurrentDir(0), "C:\\");
}

// The folder of an area is shown to the operator (the editor's header, the
// menu's names): it keeps the case its directories have on disk, whatever
// case the system file wrote them in.
TEST_F(AreaPathsTest, FoldersKeepTheCaseTheirDirectoriesHaveOnDisk) {
  bbs_.MakeDir("Files/uploads");
  bbs_.MakeDir("bbs/New");
  ASSERT_TRUE(dos::ChangeDir("C:\\BBS"));
  Fill({"C:\\FILES\\UPLOADS", "new", "c:/files/UPLOADS/../Uploads", "C:\\FILES\\GONE"});
  EXPECT_TRUE(Resolve());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\FILES\\GONE NOT FOUND"}));
  EXPECT_EQ(Slot(areas_, 1).Folder(), "C:\\Files\\uploads");
  EXPECT_EQ(Slot(areas_, 1).DirName, "uploads");
  EXPECT_EQ(Slot(areas_, 2).Folder(), "C:\\bbs\\New");
  EXPECT_EQ(Slot(areas_, 3).Folder(), "C:\\Files\\uploads");
}

TEST_F(AreaPathsTest, MissingDirectoriesAreTakenOut) {
  bbs_.MakeDir("FILES/THERE");
  Fill({"C:\\FILES\\GONE", "FILES\\THERE", "X:\\NO\\DRIVE", "D:\\ABSENT\\"});
  EXPECT_TRUE(Resolve());
  EXPECT_TRUE(problem_);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\FILES\\GONE NOT FOUND", "X:\\NO\\DRIVE NOT FOUND",
                                               "D:\\ABSENT NOT FOUND"}));
  EXPECT_EQ(TakenSlots(areas_), (std::vector<int>{2}));
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

// Only a directory, or a link to one, is an area: a file, a link to a file
// and a dangling link of that name are not found, in whichever case they
// are spelled on disk.
TEST_F(AreaPathsTest, OnlyADirectoryOrALinkToOneIsAnArea) {
  bbs_.MakeDir("FILES/real");
  bbs_.WriteFile("FILES/file", "x");
  std::filesystem::create_symlink("real", bbs_.Host("FILES/dirlink"));
  std::filesystem::create_symlink("file", bbs_.Host("FILES/filelink"));
  std::filesystem::create_symlink("gone", bbs_.Host("FILES/dangling"));
  Fill({"C:\\FILES\\REAL", "C:\\FILES\\FILE", "C:\\FILES\\DIRLINK", "C:\\FILES\\FILELINK",
        "C:\\FILES\\DANGLING"});
  EXPECT_TRUE(Resolve());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\FILES\\FILE NOT FOUND", "C:\\FILES\\FILELINK NOT FOUND",
                                               "C:\\FILES\\DANGLING NOT FOUND"}));
  EXPECT_EQ(TakenSlots(areas_), (std::vector<int>{1, 3}));
}

TEST_F(AreaPathsTest, AreasWithoutPathAreLeftAlone) {
  bbs_.MakeDir("A");
  Fill({"C:\\A"});
  areas_.Slots[3] = std::make_unique<AreaRecord>();  // a record with no path
  EXPECT_TRUE(Resolve());
  EXPECT_FALSE(problem_);
  EXPECT_EQ(TakenSlots(areas_), (std::vector<int>{1, 3}));
}

// A path that does not fit ParentPath (56), DirName (12) or a DOS path (64)
// is refused: cut to fit it would name another directory.
TEST_F(AreaPathsTest, PathsTooLongAreRefused) {
  const std::string longParent(53, 'L');  // "C:\" + 53 = 56 characters
  bbs_.MakeDir(longParent + "/SUB");
  bbs_.MakeDir("FILES/LONGDIRECTORYNAME");
  const std::string parent55 = "C:\\" + std::string(51, 'P') + "\\";  // 55 characters
  bbs_.MakeDir(std::string(51, 'P') + "/TENLETTERS");
  bbs_.MakeDir(std::string(51, 'P') + "/NAME");
  Fill({"C:\\" + longParent + "\\SUB", "C:\\FILES\\LONGDIRECTORYNAME", parent55 + "TENLETTERS", parent55 + "NAME"});
  // What a reader keeps in ParentPath: the first 56 characters, which here
  // name an existing directory of their own.
  ASSERT_EQ(Slot(areas_, 1).ParentPath, "C:\\" + longParent);

  EXPECT_TRUE(Resolve());
  EXPECT_TRUE(problem_);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\" + longParent + "\\SUB PATH TOO LONG",
                                               "C:\\FILES\\LONGDIRECTORYNAME PATH TOO LONG",
                                               parent55 + "TENLETTERS PATH TOO LONG"}));
  EXPECT_EQ(TakenSlots(areas_), (std::vector<int>{4}));  // 55 + 4 = 59 characters fit; 55 + 10 = 65 do not
  EXPECT_EQ(Slot(areas_, 4).DirName, "NAME");
}

// Many areas below one directory: each is tested with its own lookup, the
// directories above it resolved once, its access checked from the directory
// that holds it (not along its whole path), and no directory is made current
// but the start directory at the end.
TEST_F(AreaPathsTest, AreasAreTestedWithoutChangingDirectory) {
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    bbs_.MakeDir("bbs/files/area" + std::to_string(i));
    paths.push_back("C:\\BBS\\FILES\\AREA" + std::to_string(i));
  }
  paths.push_back("C:\\BBS\\FILES\\NONE");
  Fill(paths);
  dos::ResetCallCounts();
  EXPECT_TRUE(Resolve());
  EXPECT_EQ(TakenSlots(areas_).size(), 40u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\BBS\\FILES\\NONE NOT FOUND"}));
  EXPECT_EQ(dos::CallCount(dos::CountedCall::ChangeDirectory), 1);
  EXPECT_LE(dos::CallCount(dos::CountedCall::DirectoryRead), 3);
  EXPECT_LE(dos::CallCount(dos::CountedCall::PathAccessCheck), 2);
}

// A directory that cannot be entered could not be made current: it is not
// found, as before.
TEST_F(AreaPathsTest, ADirectoryThatCannotBeEnteredIsNotFound) {
  bbs_.MakeDir("FILES/OPEN");
  bbs_.MakeDir("FILES/SHUT");
  const std::string root = bbs_.Root();
  std::string why;
  const int lines = AsOrdinaryUser(
      root,
      [&] {
        if (chmod((root + "/FILES/SHUT").c_str(), 0600) != 0) return -2;
        Fill({"C:\\FILES\\OPEN", "C:\\FILES\\SHUT"});
        Resolve();
        return TakenSlots(areas_) == std::vector<int>{1} && Lines() == std::vector<std::string>{
                                                                           "C:\\FILES\\SHUT NOT FOUND"}
                   ? 1
                   : 0;
      },
      &why);
  if (lines < 0) GTEST_SKIP() << why;
  EXPECT_EQ(lines, 1);
}

TEST_F(AreaPathsTest, OtherDriveThatCannotBeSetBack) {
  std::filesystem::create_directories(bbs_.RootD() + "/UPLOADS");
  std::filesystem::create_directories(bbs_.RootD() + "/NEW");
  ASSERT_TRUE(dos::ChangeDir("D:\\NEW"));
  ASSERT_TRUE(dos::ChangeDir("C:\\"));
  std::filesystem::remove(bbs_.RootD() + "/NEW");
  Fill({"D:\\UPLOADS"});
  EXPECT_TRUE(Resolve());
  EXPECT_TRUE(problem_);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Unable to Restore: D:\\NEW"}));
  EXPECT_TRUE(TakenSlots(areas_).empty());
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

TEST_F(AreaPathsTest, StartDirectoryThatCannotBeSetBack) {
  bbs_.MakeDir("BBS");
  bbs_.MakeDir("FILES");
  ASSERT_TRUE(dos::ChangeDir("C:\\BBS"));
  Fill({"C:\\FILES"});
  std::filesystem::remove(bbs_.Host("BBS"));
  EXPECT_FALSE(Resolve());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Unable to Restore: C:\\BBS"}));
}

TEST(AbsoluteAreaPathTest, SplitOfAbsolutePaths) {
  struct Case {
    std::string path, parent, name;
  };
  for (const Case& c : {Case{"C:\\BBS\\FILES\\UPLOADS", "C:\\BBS\\FILES\\", "UPLOADS"},
                        Case{"C:\\BBS\\FILES\\UPLOADS\\", "C:\\BBS\\FILES\\", "UPLOADS"}, Case{"D:\\", "", "D:"},
                        Case{"D:", "", "D:"}, Case{"C:\\FILES", "C:\\", "FILES"}}) {
    const SplitPath split = SplitAreaPath(c.path);
    EXPECT_EQ(split.parent, c.parent) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
}

}  // namespace
}  // namespace kvl::test
