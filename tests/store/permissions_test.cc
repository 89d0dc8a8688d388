// A replaced catalogue keeps what the BBS relies on: the permission bits,
// owner and group of the file it replaces (its backup too); a new one takes
// the mode of the directory's other catalogue. A read-only catalogue or
// backup never stops the next write-back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "store/dir_bbs_writer.h"
#include "store/files_bbs_writer.h"
#include "store_fixture.h"
#include "support/ordinary_user.h"

namespace kvl {
namespace {

using test::AddEntry;

class PermissionsTest : public test::StoreTest {
 protected:
  PermissionsTest() : listing_(settings.MaxFbbsEntries) {
    AddEntry(listing_, EntryKind::Comment, "-- new catalogue");
    listing_.Changed = true;
  }
  int Write() {
    int result = -1;
    WriteFilesBbs(listing_, "C:\\AREA", result);
    return result;
  }
  struct stat StatOf(const std::string& relative) const {
    struct stat info {};
    EXPECT_EQ(stat(bbs_.Host(relative).c_str(), &info), 0) << relative;
    return info;
  }
  AreaListing listing_;
};

// As root the owner and the group come back as well as the mode: a BBS that
// runs as another user can still append to the catalogue after an edit.
TEST_F(PermissionsTest, TheCatalogueKeepsItsModeOwnerAndGroup) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n");
  ASSERT_EQ(chmod(bbs_.Host("AREA/FILES.BBS").c_str(), 0664), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(bbs_.Host("AREA/FILES.BBS").c_str(), 12345, 23456), 0);
  }
  const mode_t previous = umask(077);
  EXPECT_EQ(Write(), 0);
  EXPECT_EQ(Write(), 0);
  umask(previous);
  for (const char* name : {"AREA/FILES.BBS", "AREA/FILES.BAK"}) {
    SCOPED_TRACE(name);
    const struct stat info = StatOf(name);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    if (geteuid() == 0) {
      EXPECT_EQ(info.st_uid, 12345u);
      EXPECT_EQ(info.st_gid, 23456u);
    }
  }
}

// The same as an ordinary user: the mode survives a restrictive umask.
TEST_F(PermissionsTest, AnOrdinaryUserKeepsTheModeToo) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n");
  ASSERT_EQ(chmod(bbs_.Host("AREA/FILES.BBS").c_str(), 0664), 0);
  std::string why;
  const int result = test::AsOrdinaryUser(bbs_.Root(), [&] {
    umask(077);
    return Write();
  }, &why);
  if (result < 0) GTEST_SKIP() << why;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(StatOf("AREA/FILES.BBS").st_mode & 07777, 0664u);
}

// A new catalogue takes the mode of the directory's other catalogue.
TEST_F(PermissionsTest, ANewCatalogueTakesTheModeOfItsSibling) {
  bbs_.WriteFile("AREA/DIR.BBS", "The area\r\n");
  ASSERT_EQ(chmod(bbs_.Host("AREA/DIR.BBS").c_str(), 0640), 0);
  EXPECT_EQ(Write(), 0);
  EXPECT_EQ(StatOf("AREA/FILES.BBS").st_mode & 07777, 0640u);
  int result = -1;
  ASSERT_EQ(chmod(bbs_.Host("AREA/FILES.BBS").c_str(), 0604), 0);
  std::remove(bbs_.Host("AREA/DIR.BBS").c_str());
  WriteDirBbs("New", "C:\\AREA", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(StatOf("AREA/DIR.BBS").st_mode & 07777, 0604u);
}

// The new catalogue takes only permission bits from the old one, never its
// set-id bits; a catalogue that is a link takes nothing from what it points
// to: it becomes a regular file of the directory's usual mode and the
// process's owner, and the link's target is left as it was.
TEST_F(PermissionsTest, ACatalogueKeepsNoSetIdBitsAndNothingOfALinksTarget) {
  const mode_t previous = umask(022);
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n");
  ASSERT_EQ(chmod(bbs_.Host("AREA/FILES.BBS").c_str(), 06755), 0);
  EXPECT_EQ(Write(), 0);
  EXPECT_EQ(StatOf("AREA/FILES.BBS").st_mode & 07777, 0755u);

  bbs_.WriteFile("ELSEWHERE/TARGET", "private\r\n");
  const std::string target = bbs_.Host("ELSEWHERE/TARGET");
  ASSERT_EQ(chmod(target.c_str(), 06755), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(target.c_str(), 4242, 4343), 0);
  }
  ASSERT_EQ(chmod(target.c_str(), 06755), 0);  // a change of owner clears them
  for (const char* linked : {"AREA/FILES.BBS", "AREA/DIR.BBS"}) {
    SCOPED_TRACE(linked);
    for (const char* name : {"AREA/FILES.BBS", "AREA/DIR.BBS"}) std::remove(bbs_.Host(name).c_str());
    ASSERT_EQ(symlink(target.c_str(), bbs_.Host(linked).c_str()), 0);
    int result = -1;
    if (std::string_view(linked) == "AREA/FILES.BBS") {
      result = Write();
    } else {
      WriteDirBbs("New", "C:\\AREA", result);
    }
    EXPECT_EQ(result, 0);
    struct stat made {};
    ASSERT_EQ(lstat(bbs_.Host(linked).c_str(), &made), 0);
    EXPECT_TRUE(S_ISREG(made.st_mode));
    EXPECT_EQ(made.st_mode & 07777, 0644u);
    EXPECT_EQ(made.st_uid, geteuid());
    EXPECT_EQ(made.st_gid, getegid());
    const struct stat left = StatOf("ELSEWHERE/TARGET");
    EXPECT_EQ(left.st_mode & 07777, 06755u);
    EXPECT_EQ(bbs_.ReadFile("ELSEWHERE/TARGET"), "private\r\n");
  }
  umask(previous);
}

// A read-only catalogue in a writable directory is written back, read-only
// still; its read-only backup is the program's own and is replaced: any
// number of write-backs succeed, as an ordinary user too.
TEST_F(PermissionsTest, AReadOnlyCatalogueOrBackupNeverLocksTheArea) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n");
  bbs_.WriteFile("AREA/DIR.BBS", "Old\r\n");
  for (const char* name : {"AREA/FILES.BBS", "AREA/DIR.BBS"}) ASSERT_EQ(chmod(bbs_.Host(name).c_str(), 0444), 0);
  std::string why;
  const int result = test::AsOrdinaryUser(bbs_.Root(), [&] {
    for (int round = 0; round < 3; ++round) {
      if (Write() != 0) return 1;
      int dir = -1;
      WriteDirBbs("Round " + std::to_string(round), "C:\\AREA", dir);
      if (dir != 0) return 2;
    }
    return 0;
  }, &why);
  if (result < 0) GTEST_SKIP() << why;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- new catalogue\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("AREA/DIR.BBS"), "Round 2\r\n\x1a");
  for (const char* name : {"AREA/FILES.BBS", "AREA/FILES.BAK", "AREA/DIR.BBS", "AREA/DIR.BAK"}) {
    EXPECT_EQ(StatOf(name).st_mode & 07777, 0444u) << name;
  }
}

}  // namespace
}  // namespace kvl
