// Delete, rename, existence tests and file dates on real temporary
// directories.
#include "platform/file_ops.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/byte_file.h"
#include "platform/dos_time.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;
namespace fs = std::filesystem;

// Mode 0444 takes away every write bit. The ASSERT returns from this helper alone, so a failed
// chmod is recorded but the calling test runs on.
void MakeReadOnly(const std::string& host) { ASSERT_EQ(chmod(host.c_str(), 0444), 0); }

// One table of paths and expected results, run in order against a single tree. The order matters
// for the last two rows: the first deletes game.zip through another spelling, and the second then
// finds nothing under that name.
TEST(DeleteFileTest, Results) {
  TempBbs bbs;
  bbs.WriteFile("FILES/game.zip", "x");
  bbs.WriteFile("FILES/LOCKED.ZIP", "x");
  MakeReadOnly(bbs.Host("FILES/LOCKED.ZIP"));
  bbs.MakeDir("FILES/SUB");
  struct Case {
    const char* path;
    int result;
  } cases[] = {
      {"FILES\\MISSING.ZIP", kFileNotFound},
      {"NODIR\\GAME.ZIP", kPathNotFound},
      {"FILES\\GAME.ZIP\\X", kPathNotFound},
      {"C:\\FILES\\LOCKED.ZIP", kAccessDenied},
      {"FILES\\SUB", kAccessDenied},
      {"Q:\\GAME.ZIP", kInvalidDrive},
      {"files\\GAME.ZIP", kOk},  // found in another case
      {"FILES\\GAME.ZIP", kFileNotFound},
  };
  // Discards any result left over from the setup, so that the first case reads its own.
  TakeIoResult();
  for (const Case& c : cases) {
    // The return value must agree with the result code: true exactly when the case expects kOk.
    EXPECT_EQ(DeleteFile(c.path), c.result == kOk) << c.path;
    EXPECT_EQ(TakeIoResult(), c.result) << c.path;
  }
  EXPECT_FALSE(bbs.Exists("FILES/game.zip"));
  EXPECT_TRUE(bbs.Exists("FILES/LOCKED.ZIP"));
  EXPECT_TRUE(bbs.Exists("FILES/SUB"));
}

// The write bits that count are those of the file a link leads to. LINK leads to a read-only file
// and is refused; DANGLING leads nowhere, so there is no mode to refuse it and the link itself
// goes.
TEST(DeleteFileTest, LinkToReadOnlyFileIsRefusedAndDanglingLinkDeleted) {
  TempBbs bbs;
  bbs.WriteFile("TARGET", "x");
  MakeReadOnly(bbs.Host("TARGET"));
  // Both link targets are relative, so the host resolves them from the directory the links are in.
  ASSERT_EQ(symlink("TARGET", bbs.Host("LINK").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", bbs.Host("DANGLING").c_str()), 0);
  EXPECT_FALSE(DeleteFile("LINK"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  EXPECT_TRUE(DeleteFile("DANGLING"));
  // is_symlink looks at the link itself. An exists test follows links and would be false for a
  // dangling one even if it had not been deleted.
  EXPECT_FALSE(fs::is_symlink(bbs.Host("DANGLING")));
}

class RenameTest : public ::testing::Test {
 protected:
  // The flag adds a drive D, which the error cases need to tell a rename to another valid drive
  // from one to an unknown drive.
  TempBbs bbs{true};
};

TEST_F(RenameTest, OntoExistingNameInAnyCaseFailsAndKeepsBoth) {
  bbs.WriteFile("old.zip", "old");
  bbs.WriteFile("taken.zip", "taken");
  for (const char* target : {"taken.zip", "TAKEN.ZIP", "Taken.Zip", "C:\\.\\TAKEN.ZIP"}) {
    EXPECT_FALSE(RenameFile("OLD.ZIP", target)) << target;
    EXPECT_EQ(TakeIoResult(), kAccessDenied) << target;
    EXPECT_EQ(bbs.ReadFile("old.zip"), "old");
    EXPECT_EQ(bbs.ReadFile("taken.zip"), "taken");
  }
  // The host is asked for the exact upper-case spelling, so this shows that no second file was
  // made beside taken.zip.
  EXPECT_FALSE(fs::exists(bbs.Host("TAKEN.ZIP")));
}

TEST_F(RenameTest, OntoOtherCaseTwinFails) {
  // Two host files whose names differ only in case are two names.
  bbs.WriteFile("a.zip", "lower");
  // Needs a host file system that tells case apart; otherwise this write would replace the
  // contents of a.zip.
  bbs.WriteFile("A.ZIP", "upper");
  EXPECT_FALSE(RenameFile("a.zip", "A.ZIP"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  EXPECT_EQ(bbs.ReadFile("a.zip"), "lower");
  EXPECT_EQ(bbs.ReadFile("A.ZIP"), "upper");
}

// The target matches an existing name here too, but that name is the source itself, so it does not
// count as taken.
TEST_F(RenameTest, CaseOnlyRenameRenamesTheFile) {
  bbs.WriteFile("a.zip", "data");
  ASSERT_TRUE(RenameFile("a.zip", "A.ZIP"));
  EXPECT_EQ(TakeIoResult(), kOk);
  EXPECT_EQ(bbs.ReadFile("A.ZIP"), "data");
  EXPECT_FALSE(fs::exists(bbs.Host("a.zip")));
  // As given keeps the case the caller wrote.
  ASSERT_TRUE(RenameFile("A.ZIP", "a.Zip", NewName::AsGiven));
  EXPECT_EQ(bbs.ReadFile("a.Zip"), "data");
  // The same name again changes nothing and succeeds.
  ASSERT_TRUE(RenameFile("A.ZIP", "a.Zip", NewName::AsGiven));
  EXPECT_EQ(bbs.ReadFile("a.Zip"), "data");
}

TEST_F(RenameTest, NewNameStoredUpperCaseUnlessAsGiven) {
  bbs.WriteFile("Files/files.bbs", "list");
  bbs.WriteFile("Files/$file$.$$$", "new list");
  ASSERT_TRUE(RenameFile("FILES\\FILES.BBS", "files\\files.bak"));
  EXPECT_EQ(bbs.ReadFile("Files/FILES.BAK"), "list");
  // The name files.bbs is free only because the rename above moved the old list to FILES.BAK.
  ASSERT_TRUE(RenameFile("FILES\\$FILE$.$$$", "FILES\\files.bbs", NewName::AsGiven));
  EXPECT_EQ(bbs.ReadFile("Files/files.bbs"), "new list");
  // Within a drive a rename may also move the file to another directory.
  bbs.MakeDir("Other");
  // Only the new file name is put in upper case: Kept.bak becomes KEPT.BAK, while OTHER finds the
  // existing directory Other and leaves its spelling alone.
  ASSERT_TRUE(RenameFile("FILES\\FILES.BAK", "OTHER\\Kept.bak"));
  EXPECT_EQ(bbs.ReadFile("Other/KEPT.BAK"), "list");
}

TEST_F(RenameTest, Errors) {
  bbs.WriteFile("A.ZIP", "a");
  // A hidden name of the program's own is renamed without a look first; one
  // that is missing is missing whatever else is wrong, as any other name.
  const std::string hidden = NewHiddenName("C:\\");
  // The source is a std::string because some rows use the hidden name made at run time. Its
  // substr(3) drops the leading "C:\" so that the bare name can be put below NODIR.
  struct Case {
    std::string from;
    const char* to;
    int result;
  } cases[] = {
      {"MISSING.ZIP", "NEW.ZIP", kFileNotFound},
      {"NODIR\\A.ZIP", "NEW.ZIP", kPathNotFound},
      {"A.ZIP", "NODIR\\NEW.ZIP", kPathNotFound},
      {"A.ZIP", "D:\\A.ZIP", kNotSameDevice},
      {"A.ZIP", "Q:\\A.ZIP", kInvalidDrive},
      {"A.ZIP", "C:\\", kAccessDenied},
      {hidden, "NEW.ZIP", kFileNotFound},
      {hidden, "A.ZIP", kFileNotFound},
      {hidden, "D:\\A.ZIP", kFileNotFound},
      {"NODIR\\" + hidden.substr(3), "NEW.ZIP", kPathNotFound},
  };
  TakeIoResult();
  for (const Case& c : cases) {
    EXPECT_FALSE(RenameFile(c.from, c.to)) << c.from << " " << c.to;
    EXPECT_EQ(TakeIoResult(), c.result) << c.from << " " << c.to;
  }
  EXPECT_EQ(bbs.ReadFile("A.ZIP"), "a");
}

TEST(RenameAcrossFileSystemsTest, Gives17) {
  TempBbs bbs;
  // One drive over two host file systems: the temporary tree and /dev/shm.
  struct stat tree, shm;
  // Device numbers tell the file systems apart. If they are equal, the host could carry out the
  // rename and there would be no error to see.
  if (stat("/dev/shm", &shm) != 0 || stat(bbs.Root().c_str(), &tree) != 0 || shm.st_dev == tree.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  // With the host's root as drive C, both paths lie on one DOS drive, so the refusal cannot come
  // from comparing drive letters.
  ASSERT_TRUE(InitDrives("C=/"));
  bbs.WriteFile("MOVE.ZIP", "data");
  std::string from = DosPathOfHost(bbs.Host("MOVE.ZIP"));
  // The process id keeps test processes running at the same time from sharing a target name.
  std::string to = "C:\\dev\\shm\\KVL" + std::to_string(getpid()) + ".ZIP";
  EXPECT_FALSE(RenameFile(from, to));
  EXPECT_EQ(TakeIoResult(), kNotSameDevice);
  EXPECT_EQ(bbs.ReadFile("MOVE.ZIP"), "data");
}

TEST(TooManyOpenFilesTest, Gives4) {
  TempBbs bbs;
  bbs.WriteFile("FILE.TXT", "x");
  // dup returns the lowest free descriptor number. With 0 to 2 open it gives 3, and a limit of 3
  // allows only 0 to 2, all taken, so the next open must fail.
  int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);  // every descriptor below it is in use
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  ByteFile file;
  bool opened = file.OpenRead("FILE.TXT");
  // The result is taken and the limit restored before anything is checked, so that a failing check
  // can neither leave the process short of descriptors nor need one itself.
  int result = TakeIoResult();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(opened);
  EXPECT_EQ(result, kTooManyOpenFiles);
}

TEST(ExistsTest, FilesAndDirectoriesInAnyCase) {
  TempBbs bbs;
  bbs.WriteFile("Files/Readme.Txt", "x");
  // A marker value: the queries below succeed and fail in turn, and the last line expects to find
  // it untouched.
  SetIoResult(kAccessDenied);
  EXPECT_TRUE(FileExists("FILES\\README.TXT"));
  EXPECT_TRUE(FileExists("c:\\files\\readme.txt"));
  EXPECT_FALSE(FileExists("FILES"));
  EXPECT_FALSE(FileExists("FILES\\NOPE.TXT"));
  EXPECT_FALSE(FileExists("NOPE\\README.TXT"));
  EXPECT_TRUE(DirectoryExists("FILES"));
  EXPECT_TRUE(DirectoryExists("C:\\"));
  EXPECT_FALSE(DirectoryExists("FILES\\README.TXT"));
  EXPECT_FALSE(DirectoryExists("Q:\\"));
  EXPECT_EQ(OnDiskName("FILES\\README.TXT"), "Readme.Txt");
  EXPECT_EQ(OnDiskName("files"), "Files");
  EXPECT_EQ(OnDiskName("FILES\\NEW.TXT"), "");
  EXPECT_EQ(TakeIoResult(), kAccessDenied);  // the queries left the result alone
}

TEST(FileTimeTest, SetAndGetPacked) {
  TempBbs bbs;
  bbs.WriteFile("FILE.TXT", "x");
  // The seconds are even because the packed form counts in steps of two; 31 would read back as 30.
  uint32_t stamp = PackDosTime({1995, 6, 17, 13, 45, 30});
  ASSERT_TRUE(SetFileTime("file.txt", stamp));
  uint32_t read = 0;
  ASSERT_TRUE(GetFileTime("FILE.TXT", read));
  EXPECT_EQ(read, stamp);
  EXPECT_FALSE(GetFileTime("NOPE.TXT", read));
  EXPECT_EQ(TakeIoResult(), kFileNotFound);
  EXPECT_FALSE(SetFileTime("NODIR\\FILE.TXT", stamp));
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
}

TEST(FileTimeTest, HostTimesOutsideDosRangeAreClamped) {
  TempBbs bbs;
  bbs.WriteFile("OLD.TXT", "x");
  bbs.WriteFile("FUTURE.TXT", "x");
  // The first entry is the access time and the second the modification time, the one GetFileTime
  // is expected to report.
  struct timespec old[2] = {{0, 0}, {86400 * 365, 0}};  // 1971
  struct timespec future[2] = {{0, 0}, {7258118400, 0}};  // 2200
  ASSERT_EQ(utimensat(AT_FDCWD, bbs.Host("OLD.TXT").c_str(), old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, bbs.Host("FUTURE.TXT").c_str(), future, 0), 0);
  uint32_t packed = 0;
  ASSERT_TRUE(GetFileTime("OLD.TXT", packed));
  EXPECT_EQ(packed, PackDosTime({1980, 1, 1, 0, 0, 0}));
  ASSERT_TRUE(GetFileTime("FUTURE.TXT", packed));
  // The year has seven bits, so the last is 1980 + 127 = 2107, and the last two-second step of a
  // minute is 58.
  EXPECT_EQ(packed, PackDosTime({2107, 12, 31, 23, 59, 58}));
}

TEST(SyncDirectoryTest, SyncsAnExistingDirectory) {
  TempBbs bbs;
  bbs.MakeDir("FILES");
  EXPECT_TRUE(SyncDirectory("C:\\FILES"));
  EXPECT_TRUE(SyncDirectory("C:\\"));
  EXPECT_FALSE(SyncDirectory("C:\\NOPE"));
  // A missing directory is a path not found, even when only the last part of the path is missing.
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
}

}  // namespace
}  // namespace kvl::dos
