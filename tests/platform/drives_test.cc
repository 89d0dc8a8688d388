// Drive map, per-drive current directories and DOS path forms on real
// temporary directories.
#include "platform/drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/io_result.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

// The host gives this path with symbolic links resolved, so expected directories go through
// RealPath before they are compared with it. A failing getcwd gives an empty text.
std::string HostCwd() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The path must exist, since canonical throws otherwise.
std::string RealPath(const std::string& path) { return std::filesystem::canonical(path).string(); }

TEST(InitDrivesTest, StartDirectoryOnLongestPrefix) {
  TempBbs bbs(true);
  bbs.MakeDir("Files/Up");
  // The host directory has to be changed before InitDrives, which derives the current drive and
  // its directory from it.
  ASSERT_EQ(chdir(bbs.Host("Files/Up").c_str()), 0);
  // C is the host root, E the tree: the tree is the longer prefix.
  std::string map = "C=/;E=" + bbs.Root();
  ASSERT_TRUE(InitDrives(map.c_str()));
  EXPECT_EQ(CurrentDrive(), 'E');
  EXPECT_EQ(GetCurrentDir(), "E:\\Files\\Up");
  // Drives are numbered from A = 1, so 3 is C, 4 is D and 5 is E. C also contains the start
  // directory, but only the drive chosen for it takes it over; C stays at its root.
  EXPECT_EQ(GetCurrentDir(3), "C:\\");
}

TEST(InitDrivesTest, HostCaseIsKept) {
  TempBbs bbs;
  bbs.MakeDir("Srv/Bbs");
  ASSERT_EQ(chdir(bbs.Host("Srv/Bbs").c_str()), 0);
  ASSERT_TRUE(InitDrives(""));  // nothing mapped: C is the host root
  EXPECT_EQ(CurrentDrive(), 'C');
  std::string expected = "C:" + RealPath(bbs.Host("Srv/Bbs"));
  // The host path starts with a slash, so turning the slashes after "C:" yields a full DOS path.
  // The letters keep their case.
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(GetCurrentDir(), expected);
  EXPECT_EQ(DosPathOfHost(bbs.Host("Srv/Bbs")), expected);
}

TEST(InitDrivesTest, OutsideEveryDriveFails) {
  TempBbs bbs(true);
  // The only drive is the second tree, while the process stands in the first, so no drive can name
  // the start directory. The message has to contain that directory.
  std::string map = "C=" + bbs.RootD();
  std::string message;
  EXPECT_FALSE(InitDrives(map.c_str(), &message));
  EXPECT_NE(message.find(HostCwd()), std::string::npos) << message;
}

TEST(InitDrivesTest, MalformedMapFails) {
  TempBbs bbs;
  // In turn: no equals sign, a relative directory, two letters, a digit for the letter, and no
  // directory. Each message must name the variable the map comes from.
  for (const char* map : {"C", "C=relative/dir", "CD=/tmp", "1=/tmp", "C="}) {
    std::string message;
    EXPECT_FALSE(InitDrives(map, &message)) << map;
    EXPECT_NE(message.find("KVLDRIVES"), std::string::npos) << map;
  }
}

TEST(InitDrivesTest, MapSyntaxIsForgiving) {
  TempBbs bbs(true);
  // Blanks around pairs, lower-case letters, trailing slashes, empty pairs;
  // a letter mapped twice takes the last directory.
  std::string map = " d = /nowhere ;; c=" + bbs.Root() + "/ ; d=" + bbs.RootD() + "//;";
  ASSERT_TRUE(InitDrives(map.c_str()));
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(GetCurrentDir(), "C:\\");
  // This shows both that the later entry for D replaced /nowhere and that its trailing slashes
  // were dropped, as the result has a single backslash.
  EXPECT_EQ(DosPathOfHost(bbs.RootD() + "/x"), "D:\\x");
  EXPECT_EQ(DosPathOfHost(bbs.Root() + "/Y"), "C:\\Y");
}

TEST(InitDrivesTest, UnmappedLettersDoNotExist) {
  TempBbs bbs(true);
  EXPECT_TRUE(DriveExists('C'));
  EXPECT_TRUE(DriveExists('d'));
  EXPECT_FALSE(DriveExists('E'));
  EXPECT_FALSE(DriveExists('A'));
  // Drops any result left by the set-up, so that the code read below can only come from the call
  // under test.
  TakeIoResult();
  EXPECT_EQ(GetCurrentDir(5), "");
  EXPECT_EQ(TakeIoResult(), kInvalidDrive);
  EXPECT_FALSE(ChangeDir("E:\\"));
  EXPECT_EQ(TakeIoResult(), kInvalidDrive);
  EXPECT_EQ(CurrentDrive(), 'C');
}

TEST(FullDosPathTest, Forms) {
  TempBbs bbs(true);
  bbs.MakeDir("BBS/FILES");
  std::filesystem::create_directories(bbs.RootD() + "/CD");
  // D is changed first and C last: the cases below need C current, and D remembering \CD while it
  // is not.
  ASSERT_TRUE(ChangeDir("D:\\CD"));
  ASSERT_TRUE(ChangeDir("C:\\BBS\\FILES"));
  struct Case {
    const char* path;
    const char* full;
  } cases[] = {
      {"X.TXT", "C:\\BBS\\FILES\\X.TXT"},
      {"D:X.TXT", "D:\\CD\\X.TXT"},
      {"D:", "D:\\CD"},
      {"c:..\\A", "C:\\BBS\\A"},
      {"\\A\\.\\B\\..\\C", "C:\\A\\C"},
      {"C:\\..\\..\\A", "C:\\A"},
      {"..\\..\\..\\..", "C:\\"},
      {"C:/BBS//FILES/", "C:\\BBS\\FILES"},
      {"d:\\", "D:\\"},
  };
  // Paths without a leading backslash start from the directory of their drive: "c:..\A" goes from
  // \BBS\FILES up to \BBS and then to \BBS\A. A ".." at the root is dropped. The error starts at
  // -1 to show that success really stores 0.
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_EQ(FullDosPath(c.path, &error), c.full) << c.path;
    EXPECT_EQ(error, 0) << c.path;
  }
  int error = 0;
  EXPECT_EQ(FullDosPath("Q:\\X", &error), "");
  EXPECT_EQ(error, kInvalidDrive);
}

TEST(ChangeDirTest, PerDriveCurrentDirectories) {
  TempBbs bbs(true);
  bbs.MakeDir("Bbs/Files");
  std::filesystem::create_directories(bbs.RootD() + "/Cd/Disk1");

  // The directory is reported in the case it has on the host, not as typed, and the host process
  // moves along with it.
  ASSERT_TRUE(ChangeDir("\\BBS\\FILES"));  // found ignoring case
  EXPECT_EQ(GetCurrentDir(), "C:\\Bbs\\Files");
  EXPECT_EQ(HostCwd(), RealPath(bbs.Host("Bbs/Files")));

  // A path with a drive letter makes that drive current; C keeps its directory.
  ASSERT_TRUE(ChangeDir("d:\\cd"));
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(GetCurrentDir(), "D:\\Cd");
  EXPECT_EQ(HostCwd(), RealPath(bbs.RootD() + "/Cd"));
  // A bare drive letter means that drive's own current directory, so this returns to \Bbs\Files
  // and not to the root.
  ASSERT_TRUE(ChangeDir("C:"));
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(GetCurrentDir(), "C:\\Bbs\\Files");
  EXPECT_EQ(HostCwd(), RealPath(bbs.Host("Bbs/Files")));
  EXPECT_EQ(GetCurrentDir(4), "D:\\Cd");

  // A path relative to D's own current directory.
  ASSERT_TRUE(ChangeDir("D:DISK1"));
  EXPECT_EQ(CurrentDrive(), 'D');
  EXPECT_EQ(GetCurrentDir(4), "D:\\Cd\\Disk1");
  EXPECT_EQ(HostCwd(), RealPath(bbs.RootD() + "/Cd/Disk1"));
  EXPECT_EQ(GetCurrentDir(3), "C:\\Bbs\\Files");

  // D is current here, but ".." applies to C's directory: \Bbs\Files becomes \Bbs, and C becomes
  // current.
  ASSERT_TRUE(ChangeDir("C:.."));
  EXPECT_EQ(GetCurrentDir(), "C:\\Bbs");
  EXPECT_EQ(HostCwd(), RealPath(bbs.Host("Bbs")));
  EXPECT_EQ(FullDosPath("D:X"), "D:\\Cd\\Disk1\\X");
}

TEST(ChangeDirTest, MissingDirectoryFailsAndChangesNothing) {
  TempBbs bbs(true);
  bbs.MakeDir("BBS");
  bbs.WriteFile("BBS/FILE.TXT", "x");
  TakeIoResult();
  // A missing directory, a missing parent, a file, a missing directory on another drive and an
  // empty path. The one on D matters most for the drive check: the switch of drive must not happen
  // before the directory is found.
  for (const char* path : {"C:\\NOPE", "C:\\NOPE\\DEEPER", "\\BBS\\FILE.TXT", "D:\\NOPE", ""}) {
    EXPECT_FALSE(ChangeDir(path)) << path;
    EXPECT_EQ(TakeIoResult(), kPathNotFound) << path;
    EXPECT_EQ(CurrentDrive(), 'C') << path;
    EXPECT_EQ(GetCurrentDir(), "C:\\") << path;
  }
}

TEST(ChangeDirTest, RootIsReportedWithBackslash) {
  TempBbs bbs;
  bbs.MakeDir("A");
  ASSERT_TRUE(ChangeDir("A"));
  ASSERT_TRUE(ChangeDir(".."));
  EXPECT_EQ(GetCurrentDir(), "C:\\");
  EXPECT_EQ(GetCurrentDir(3), "C:\\");
  ASSERT_TRUE(ChangeDir(".."));  // never above the root
  EXPECT_EQ(HostCwd(), RealPath(bbs.Root()));
}

TEST(MakeDirTest, NewNamesUpperCaseAndErrors) {
  TempBbs bbs;
  bbs.MakeDir("Files");
  // The existing parent is found ignoring case and keeps its spelling; only the new last name is
  // put in upper case.
  ASSERT_TRUE(MakeDir("files\\uploads"));
  EXPECT_TRUE(bbs.Exists("Files/UPLOADS"));
  EXPECT_EQ(TakeIoResult(), kOk);
  // A directory that exists in another case counts as already there, and gives a different code
  // from a missing parent.
  EXPECT_FALSE(MakeDir("FILES\\Uploads"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  EXPECT_FALSE(MakeDir("NOPE\\NEW"));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_FALSE(MakeDir("Z:\\NEW"));
  EXPECT_EQ(TakeIoResult(), kInvalidDrive);
}

TEST(ToHostPathTest, LooksUpEveryComponentIgnoringCase) {
  TempBbs bbs;
  bbs.WriteFile("Bbs/Files/files.bbs", "");
  std::string host;
  EXPECT_EQ(ToHostPath("C:\\BBS\\FILES\\FILES.BBS", host), 0);
  EXPECT_EQ(host, bbs.Host("Bbs/Files/files.bbs"));
  // A missing last component is no error, so the path of a file still to be created can be asked
  // for. Its name is put in upper case unless the third argument is false; the existing
  // directories keep their host spelling either way.
  EXPECT_EQ(ToHostPath("C:\\bbs\\files\\new.txt", host), 0);
  EXPECT_EQ(host, bbs.Host("Bbs/Files/NEW.TXT"));
  EXPECT_EQ(ToHostPath("C:\\bbs\\files\\new.txt", host, false), 0);
  EXPECT_EQ(host, bbs.Host("Bbs/Files/new.txt"));
  // Every component before the last must exist and be a directory.
  EXPECT_EQ(ToHostPath("C:\\BBS\\NOPE\\X", host), kPathNotFound);
  EXPECT_EQ(ToHostPath("C:\\BBS\\FILES\\FILES.BBS\\X", host), kPathNotFound);
  EXPECT_EQ(ToHostPath("M:\\X", host), kInvalidDrive);
}

TEST(ToHostPathTest, ExactNameWinsOverOtherCase) {
  TempBbs bbs;
  bbs.WriteFile("a.txt", "lower");
  bbs.WriteFile("A.TXT", "upper");
  std::string host;
  ASSERT_EQ(ToHostPath("a.txt", host), 0);
  EXPECT_EQ(host, bbs.Host("a.txt"));
  ASSERT_EQ(ToHostPath("A.TXT", host), 0);
  EXPECT_EQ(host, bbs.Host("A.TXT"));
  // Neither file has exactly this name, so both match only by ignoring case; 'A' (0x41) sorts
  // before 'a' (0x61), which picks A.TXT.
  ASSERT_EQ(ToHostPath("A.txt", host), 0);
  EXPECT_EQ(host, bbs.Host("A.TXT"));  // the smallest in byte order
}

TEST(DosPathOfHostTest, Forms) {
  TempBbs bbs(true);
  EXPECT_EQ(DosPathOfHost(bbs.Root()), "C:\\");
  EXPECT_EQ(DosPathOfHost(bbs.Root() + "/Files/x.zip"), "C:\\Files\\x.zip");
  EXPECT_EQ(DosPathOfHost(bbs.RootD() + "/"), "D:\\");
  // Comparing the leading characters is not enough: the drive's directory must end where a
  // component ends, or a sibling directory would seem to lie inside the drive.
  EXPECT_EQ(DosPathOfHost(bbs.Root() + "x"), "");  // a longer name is not inside
  // The host root lies above both drives and a relative path has no fixed place, so neither has a
  // DOS form; an empty text says so.
  EXPECT_EQ(DosPathOfHost("/"), "");
  EXPECT_EQ(DosPathOfHost("relative"), "");
}

// Only the character changes: existing backslashes and the trailing one stay, and no drive letter
// is added.
TEST(WithBackslashesTest, TurnsSlashes) { EXPECT_EQ(WithBackslashes("/srv/bbs\\x/"), "\\srv\\bbs\\x\\"); }

}  // namespace
}  // namespace kvl::dos
