// FIFOs, devices, directories and links where a file is expected, and the
// operations on the program's own files: the backup link, the replacement of
// a catalogue, the removal of its own read-only backup, resolved paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/byte_file.h"
#include "platform/drives.h"
#include "platform/fault_injection.h"
#include "platform/file_ops.h"
#include "platform/held_directories.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

// No open may block or read a device: a FIFO, a link to a device and a
// dangling link hold no file (2), a directory is access denied (5). A
// rewrite may replace a link itself, never a FIFO or a directory.
TEST(SpecialFilesTest, OnlyRegularFilesOpenAndNothingBlocks) {
  TempBbs bbs;
  ASSERT_EQ(mkfifo(bbs.Host("FIFO.BBS").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", bbs.Host("ZERO.TXT").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE.TXT", bbs.Host("DANGLE.TXT").c_str()), 0);
  bbs.MakeDir("DIR.TXT");
  struct Case {
    const char* name;
    int error;
    bool replaceable;
  } cases[] = {{"FIFO.BBS", kFileNotFound, false},
               {"ZERO.TXT", kFileNotFound, true},
               {"DANGLE.TXT", kFileNotFound, true},
               {"DIR.TXT", kAccessDenied, false}};
  for (const Case& c : cases) {
    TextReader reader;
    EXPECT_FALSE(reader.Open(c.name)) << c.name;
    EXPECT_EQ(TakeIoResult(), c.error) << c.name;
    ByteFile bytes;
    EXPECT_FALSE(bytes.OpenRead(c.name)) << c.name;
    EXPECT_EQ(TakeIoResult(), c.error) << c.name;
    TextWriter writer;
    EXPECT_FALSE(writer.Append(c.name)) << c.name;
    EXPECT_EQ(TakeIoResult(), c.error) << c.name;
    if (!c.replaceable) {
      EXPECT_FALSE(writer.Replace(c.name)) << c.name;
      EXPECT_EQ(TakeIoResult(), kAccessDenied) << c.name;
    }
    EXPECT_FALSE(FileExists(c.name)) << c.name;
    EXPECT_TRUE(EntryExists(c.name)) << c.name;
  }
}

TEST(SpecialFilesTest, AppendWithoutFollowingLinksRefusesALink) {
  TempBbs bbs;
  bbs.WriteFile("REAL.TXT", "real\r\n");
  ASSERT_EQ(symlink("REAL.TXT", bbs.Host("LINK.TXT").c_str()), 0);
  TextWriter writer;
  EXPECT_FALSE(writer.Append("LINK.TXT", /*followLinks=*/false));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  EXPECT_TRUE(writer.Append("LINK.TXT"));
  writer.Abort();
  EXPECT_EQ(bbs.ReadFile("REAL.TXT"), "real\r\n");
}

// The backup is a second name of the catalogue: the catalogue itself never
// goes. Where no link can be made it is a copy with the same bytes and mode.
TEST(SpecialFilesTest, LinkOrCopyKeepsTheOriginal) {
  TempBbs bbs;
  bbs.WriteFile("files.bbs", "catalogue");
  ASSERT_EQ(chmod(bbs.Host("files.bbs").c_str(), 0604), 0);
  ASSERT_TRUE(LinkOrCopy("FILES.BBS", "files.bak"));
  EXPECT_EQ(bbs.ReadFile("files.bak"), "catalogue");
  EXPECT_EQ(bbs.ReadFile("files.bbs"), "catalogue");
  EXPECT_FALSE(LinkOrCopy("FILES.BBS", "FILES.BAK"));  // the name is taken
  EXPECT_EQ(TakeIoResult(), kAccessDenied);

  // A file system without links: the copy.
  ASSERT_TRUE(RemoveOwnFile("FILES.BAK"));
  InjectFault({FaultOp::Link, 1, EPERM});
  ASSERT_TRUE(LinkOrCopy("FILES.BBS", "files.bak"));
  ClearFault();
  EXPECT_EQ(bbs.ReadFile("files.bak"), "catalogue");
  struct stat info;
  ASSERT_EQ(stat(bbs.Host("files.bak").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(info.st_nlink, 1u);

  // A copy is made of a regular file only, with its permission bits alone;
  // a link's target is never read into one.
  bbs.WriteFile("SECRET", "private");
  ASSERT_EQ(chmod(bbs.Host("files.bbs").c_str(), 06755), 0);
  ASSERT_EQ(symlink(bbs.Host("SECRET").c_str(), bbs.Host("DIR.BBS").c_str()), 0);
  ASSERT_TRUE(RemoveOwnFile("FILES.BAK"));
  InjectFault({FaultOp::Link, 1, EPERM});
  AddFault({FaultOp::Link, 2, EPERM});
  ASSERT_TRUE(LinkOrCopy("FILES.BBS", "FILES.BAK"));
  EXPECT_FALSE(LinkOrCopy("DIR.BBS", "DIR.BAK"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  ClearFault();
  ASSERT_EQ(stat(bbs.Host("FILES.BAK").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_FALSE(bbs.Exists("DIR.BAK"));
}

// Reach::HeldDirectories: only a file that is an entry directly in a held
// directory is read, however the name led there; anything else, a link out
// included, is a file that cannot be opened and nothing of it is read.
TEST(SpecialFilesTest, AHeldReachOpensOnlyFilesOfTheHeldDirectories) {
  TempBbs bbs;
  bbs.WriteFile("AREA/PLAIN.TXT", "plain");
  bbs.WriteFile("OTHER/SHARED.TXT", "shared");
  bbs.WriteFile("SECRET/PRIVATE.TXT", "private");
  bbs.MakeDir("AREA/SUB");
  bbs.WriteFile("AREA/SUB/DEEP.TXT", "deep");
  ASSERT_EQ(symlink(bbs.Host("OTHER/SHARED.TXT").c_str(), bbs.Host("AREA/IN.TXT").c_str()), 0);
  ASSERT_EQ(symlink(bbs.Host("SECRET/PRIVATE.TXT").c_str(), bbs.Host("AREA/OUT.TXT").c_str()), 0);
  ASSERT_EQ(symlink("SUB/DEEP.TXT", bbs.Host("AREA/DOWN.TXT").c_str()), 0);
  ASSERT_TRUE(HoldDirectory("C:\\AREA"));
  ASSERT_TRUE(HoldDirectory("C:\\other"));
  ASSERT_TRUE(HoldDirectory("C:\\AREA\\..\\AREA"));  // held once
  const struct {
    const char* path;
    bool opens;
  } cases[] = {{"C:\\AREA\\PLAIN.TXT", true},    {"C:\\AREA\\IN.TXT", true},
               {"C:\\AREA\\OUT.TXT", false},     {"C:\\AREA\\DOWN.TXT", false},
               {"C:\\SECRET\\PRIVATE.TXT", false}, {"C:\\AREA\\SUB\\DEEP.TXT", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TextReader reader;
    EXPECT_EQ(reader.Open(c.path, Reach::HeldDirectories), c.opens);
    EXPECT_EQ(TakeIoResult(), c.opens ? kOk : kAccessDenied);
    ByteFile bytes;
    EXPECT_EQ(bytes.OpenRead(c.path, Reach::HeldDirectories), c.opens);
    EXPECT_EQ(TakeIoResult(), c.opens ? kOk : kAccessDenied);
    EXPECT_TRUE(reader.Open(c.path));  // Anywhere: as the name leads
    TakeIoResult();
  }
  ReleaseHeldDirectories();
  TextReader reader;
  EXPECT_FALSE(reader.Open("C:\\AREA\\PLAIN.TXT", Reach::HeldDirectories));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
}

// The program's own backup goes even when it is read-only (DeleteFile keeps
// the DOS rule for the operator's files); a directory never goes.
TEST(SpecialFilesTest, RemoveOwnFileIgnoresTheReadOnlyRule) {
  TempBbs bbs;
  bbs.WriteFile("FILES.BAK", "old");
  ASSERT_EQ(chmod(bbs.Host("FILES.BAK").c_str(), 0444), 0);
  EXPECT_FALSE(DeleteFile("FILES.BAK"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
  EXPECT_TRUE(RemoveOwnFile("files.bak"));
  EXPECT_FALSE(bbs.Exists("FILES.BAK"));
  EXPECT_FALSE(RemoveOwnFile("FILES.BAK"));
  EXPECT_EQ(TakeIoResult(), kFileNotFound);
  bbs.MakeDir("D.BAK");
  EXPECT_FALSE(RemoveOwnFile("D.BAK"));
  EXPECT_EQ(TakeIoResult(), kAccessDenied);
}

// The one rename that replaces: the new catalogue over the old, in one step.
TEST(SpecialFilesTest, ReplaceFileTakesTheOldName) {
  TempBbs bbs;
  bbs.WriteFile("files.bbs", "old");
  bbs.WriteFile("NEW.TMP", "new");
  EXPECT_TRUE(ReplaceFile("NEW.TMP", "FILES.BBS"));
  EXPECT_EQ(bbs.ReadFile("files.bbs"), "new");
  EXPECT_FALSE(bbs.Exists("NEW.TMP"));
  InjectFault({FaultOp::Rename, 1, EIO});
  bbs.WriteFile("NEW.TMP", "newer");
  EXPECT_FALSE(ReplaceFile("NEW.TMP", "FILES.BBS"));
  EXPECT_EQ(TakeIoResult(), kDiskWrite);  // a failed rename is a write error
  ClearFault();
  EXPECT_EQ(bbs.ReadFile("files.bbs"), "new");
}

TEST(SpecialFilesTest, ResolvedDosPathFollowsLinks) {
  TempBbs bbs;
  bbs.WriteFile("OUT/TARGET.TXT", "x");
  bbs.MakeDir("AREA");
  ASSERT_EQ(symlink("../OUT", bbs.Host("AREA/LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink("../OUT/TARGET.TXT", bbs.Host("AREA/LNK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("../OUT/NONE.TXT", bbs.Host("AREA/DLNK.TXT").c_str()), 0);
  EXPECT_EQ(ResolvedDosPath("C:\\AREA\\LNK.TXT"), "C:\\OUT\\TARGET.TXT");
  EXPECT_EQ(ResolvedDosPath("C:\\AREA\\LINKDIR\\NEW.TXT"), "C:\\OUT\\NEW.TXT");
  EXPECT_EQ(ResolvedDosPath("C:\\AREA\\DLNK.TXT"), "");
  EXPECT_EQ(ResolvedDosPath("C:\\NODIR\\X.TXT"), "");
  EXPECT_TRUE(IsSymbolicLink("C:\\AREA\\lnk.txt"));
  EXPECT_FALSE(IsSymbolicLink("C:\\OUT\\TARGET.TXT"));
}

}  // namespace
}  // namespace kvl::dos
