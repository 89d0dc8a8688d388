// Directory search: which files are seen, under which name, in which order.
#include "platform/dir_search.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"

namespace kvl::dos {
namespace {

using test::TempBbs;

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name.str());
  return names;
}

TEST(IsDosNameTest, Table) {
  struct Case {
    const char* name;
    bool dos;
  } cases[] = {
      {"FILES.BBS", true},   {"a", true},           {"12345678.123", true}, {"readme", true},
      {"x.y", true},         {"AB$~!@#.{}(", true}, {"123456789", false},   {"A.1234", false},
      {"A.B.C", false},      {"A.", false},         {".A", false},          {"", false},
      {"A B.TXT", false},    {"A+B.TXT", false},    {"A,B", false},         {"A;B", false},
      {"A=B", false},        {"A[1]", false},       {"A|B", false},         {"A\"B", false},
      {"A:B", false},        {"A<B", false},        {"A?B", false},         {"A*B", false},
      {"A\tB", false},       {"A\x7f", false},      {"LONGNAME.TXT", true}, {"LONGERNAME.TXT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDosName(c.name), c.dos) << c.name;
}

TEST(MatchesPatternTest, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"SYSTEM.BBS", "SYSTEM??.BBS", true},  {"SYSTEM5.BBS", "system??.bbs", true},
      {"SYSTEM12.BBS", "SYSTEM??.BBS", true}, {"SYSTEM123.BBS", "SYSTEM??.BBS", false},
      {"SYSTEM1.DAT", "SYSTEM??.BBS", false}, {"FILE.ZIP", "FILE?.ZIP", true},
      {"FILE12.ZIP", "FILE?.ZIP", false},     {"README.TXT", "*.*", true},
      {"README", "*.*", true},                {"README", "*", true},
      {"README.TXT", "*", false},             {"README.TXT", "READ*.*", true},
      {"READ.ME", "READ*", false},            {"A.ZIP", "*.ZIP", true},
      {"A.ARC", "*.ZIP", false},              {"AXB.TXT", "A*B.TXT", true},
      {"files.bbs", "FILES.BBS", true},       {"FILES.BB", "FILES.BB?", true},
      {"X.TXT", "?.TXT", true},               {"X.TXT", "??.TXT", true},
      {"XY.TXT", "?.TXT", false},             {"X.TXT", "X.*", true},
      {"X", "X.*", true},                     {"X", "X.?", true},
      {"AB", "?B", true},                     {"B", "?B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

// The long-name rule: which host names it sees beside the 8.3 names.
TEST(FindFilesTest, TheLongRuleSeesNamesWithoutAn83FormSpelledAsOnDisk) {
  TempBbs bbs;
  const std::string longest = std::string(251, 'n') + ".zip";  // 255 bytes, the most a host name has
  struct Case {
    std::string name;
    bool seen;  // by the long rule (the DOS rule sees only the 8.3 names)
  } cases[] = {
      {"linux-6.1.tar.xz", true},     {"GoldenAxe-Remix.zip", true}, {"readme.first.txt", true},
      {"a.b.c", true},                {"file.json", true},           {"x+y,z;w=[1].zip", true},
      {"Zeta.ZIP", true},             {longest, true},               {"has space.txt", false},
      {"tab\there.txt", false},       {"new\nline.txt", false},      {"ctrl\x1az.txt", false},
      {"del\x7f.txt", false},         {"what?.txt", false},          {"star*.txt", false},
      {"a:b.txt", false},             {"back\\slash.txt", false},   {"pipe|.txt", false},
      {"quote\".txt", false},         {"less<more>.txt", false},     {".hidden.tar.gz", false},
  };
  for (const Case& c : cases) bbs.WriteFile("FILES/" + c.name, "12");
  // Case twins: the smallest spelling in byte order is the one seen.
  bbs.WriteFile("FILES/readme.first.TXT", "1");
  // Three spellings now share one name. R sorts before r in byte order, so this one is listed; the
  // other two differ first at T and t in the extension.
  bbs.WriteFile("FILES/README.First.txt", "1");
  // A directory whose name would pass the long rule; it must not show up among the files.
  bbs.MakeDir("FILES/sub.dir.long");

  // Sorted without regard to case: in plain byte order GoldenAxe-Remix.zip would come first. The
  // 8.3 name is given in upper case, the long ones as spelled on disk.
  std::vector<std::string> expected = {"a.b.c", "file.json", "GoldenAxe-Remix.zip", "linux-6.1.tar.xz",
                                       longest, "README.First.txt", "x+y,z;w=[1].zip", "ZETA.ZIP"};
  EXPECT_EQ(Names(FindFiles("C:\\FILES\\*.*", NameRule::Long)), expected);
  for (const DirEntry& entry : FindFiles("C:\\FILES\\*.*", NameRule::Long)) {
    EXPECT_EQ(entry.IsLong(), entry.name != "ZETA.ZIP") << entry.name;
    // An 8.3 entry keeps its disk spelling beside the upper-case name, which a case-sensitive file
    // system needs to open the file.
    EXPECT_EQ(entry.HostName().str(), entry.IsLong() ? entry.name.str() : "Zeta.ZIP");
  }
  EXPECT_EQ(Names(FindFiles("C:\\FILES\\*.*")), std::vector<std::string>{"ZETA.ZIP"});
  // A pattern other than *.* matches 8.3 names only.
  EXPECT_EQ(Names(FindFiles("C:\\FILES\\*.ZIP", NameRule::Long)), std::vector<std::string>{"ZETA.ZIP"});

  // Zeta.ZIP is seen by the long rule but is not a long name itself, as it has an 8.3 form.
  for (const Case& c : cases) EXPECT_EQ(IsLongName(c.name), c.seen && c.name != "Zeta.ZIP") << c.name;
  EXPECT_FALSE(IsLongName(std::string(256, 'n')));  // longer than any host name may be
  EXPECT_FALSE(IsLongName("FILES.BBS"));            // an 8.3 name
}

// Limits count long names like any other file.
TEST(FindFilesTest, ALimitCountsLongNames) {
  TempBbs bbs;
  for (const char* name : {"one.long.name", "two.long.name", "A.ZIP"}) bbs.WriteFile(std::string("FILES/") + name, "");
  bool overLimit = false;
  // With three files and a limit of 2 the result is empty, not the first two. A limit of 3 is just
  // enough, and that call sets the flag back to false.
  EXPECT_TRUE(FindFiles("C:\\FILES\\*.*", SearchLimit{2}, overLimit, NameRule::Long).empty());
  EXPECT_TRUE(overLimit);
  EXPECT_EQ(FindFiles("C:\\FILES\\*.*", SearchLimit{3}, overLimit, NameRule::Long).size(), 3u);
  EXPECT_FALSE(overLimit);
}

TEST(FindFilesTest, OnlyDosNamedRegularVisibleFilesUpperCaseSorted) {
  TempBbs bbs;
  const char* files[] = {"zeta.zip", "Alpha.TXT", "b", "LongFileName.zip", "has space.txt", ".hidden",
                         "a.b.c", "under_9.doc", "x+y.zip", "~tilde.txt"};
  for (const char* name : files) bbs.WriteFile(std::string("FILES/") + name, "1234");
  bbs.MakeDir("FILES/SUBDIR");
  bbs.MakeDir("FILES/DIR.EXT");
  // The links, the FIFO and the directories all have valid 8.3 names, so any that are missing from
  // the result were left out for what they are. Only a link that leads to a regular file is
  // listed.
  ASSERT_EQ(symlink("zeta.zip", bbs.Host("FILES/LINK.ZIP").c_str()), 0);
  ASSERT_EQ(symlink("SUBDIR", bbs.Host("FILES/LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", bbs.Host("FILES/DANGLING").c_str()), 0);
  ASSERT_EQ(mkfifo(bbs.Host("FILES/FIFO").c_str(), 0600), 0);

  // The directory was made as FILES and is asked for as files, so the path is looked up without
  // regard to case.
  std::vector<DirEntry> found = FindFiles("C:\\files\\*.*");
  EXPECT_EQ(TakeIoResult(), kOk);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"ALPHA.TXT", "B", "LINK.ZIP", "UNDER_9.DOC", "ZETA.ZIP",
                                                    "~TILDE.TXT"}));
  // For LINK.ZIP this is the size of the file it leads to; the link itself would measure 8, the
  // length of its target text.
  for (const DirEntry& entry : found) EXPECT_EQ(entry.size, 4) << entry.name;
}

TEST(FindFilesTest, NamesDifferingInCaseGiveOneEntry) {
  TempBbs bbs;
  // The three contents are 5, 6 and 7 bytes long, so the size tells which file the single entry
  // describes.
  bbs.WriteFile("readme.txt", "lower");
  bbs.WriteFile("README.TXT", "upper!");
  bbs.WriteFile("ReadMe.txt", "mixed..");
  std::vector<DirEntry> found = FindFiles("*.*");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "README.TXT");
  EXPECT_EQ(found[0].size, 6);  // the file a lookup of README.TXT opens
}

TEST(FindFilesTest, PatternsDatesAndSizes) {
  TempBbs bbs;
  // DOS times count seconds in steps of two, so an even second is needed for the stamp to come
  // back unchanged.
  uint32_t stamp = PackDosTime({1999, 12, 31, 23, 59, 58});
  for (const char* name : {"SYSTEM.BBS", "system5.bbs", "SYSTEM12.BBS", "SYSTEM123.BBS", "SYSTEM1.DAT"}) {
    bbs.WriteFileDated(name, 10, stamp);
  }
  std::vector<DirEntry> found = FindFiles("system??.bbs");
  // Names sort character by character, not by number: SYSTEM12 comes before SYSTEM5 because 1 is
  // below 5. SYSTEM123 has one character more than the two ? allow.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"SYSTEM.BBS", "SYSTEM12.BBS", "SYSTEM5.BBS"}));
  for (const DirEntry& entry : found) {
    EXPECT_EQ(entry.time, stamp);
    EXPECT_EQ(entry.size, 10);
  }
  EXPECT_EQ(Names(FindFiles("C:\\SYSTEM1.DAT")), std::vector<std::string>{"SYSTEM1.DAT"});
  EXPECT_TRUE(FindFiles("C:\\NOTHING.*").empty());
  // Finding nothing in a directory that exists is no error, unlike a missing directory.
  EXPECT_EQ(TakeIoResult(), kOk);
}

TEST(FindFilesTest, TrueSizeOverTwoGibibytes) {
  TempBbs bbs;
  bbs.WriteFile("BIG.ISO", "");
  // The size is beyond 32 bits, not only beyond 2 GiB: cut to 32 bits it would read 705,032,704.
  ASSERT_EQ(truncate(bbs.Host("BIG.ISO").c_str(), 5'000'000'000LL), 0);  // sparse
  std::vector<DirEntry> found = FindFiles("*.ISO");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 5'000'000'000LL);
}

TEST(FindFilesTest, DatesClampedToDosRange) {
  TempBbs bbs;
  bbs.WriteFile("OLD.TXT", "x");
  bbs.WriteFile("NEW.TXT", "x");
  // The second element of each pair is the modification time, the one the search reports.
  struct timespec old[2] = {{0, 0}, {0, 0}};                 // 1970
  struct timespec future[2] = {{0, 0}, {7258118400, 0}};  // 2200
  ASSERT_EQ(utimensat(AT_FDCWD, bbs.Host("OLD.TXT").c_str(), old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, bbs.Host("NEW.TXT").c_str(), future, 0), 0);
  std::vector<DirEntry> found = FindFiles("*.TXT");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "NEW.TXT");
  // The packed year counts from 1980 in seven bits, so 2107 is the last one; 2200 becomes its
  // final two-second step and 1970 becomes the first moment of 1980.
  EXPECT_EQ(found[0].time, PackDosTime({2107, 12, 31, 23, 59, 58}));
  EXPECT_EQ(found[1].time, PackDosTime({1980, 1, 1, 0, 0, 0}));
}

TEST(FindFilesTest, Errors) {
  TempBbs bbs;
  bbs.WriteFile("FILE.TXT", "x");
  EXPECT_TRUE(FindFiles("C:\\NODIR\\*.*").empty());
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  // A file used as a directory gives the same error as a directory that is not there; an unknown
  // drive has its own.
  EXPECT_TRUE(FindFiles("C:\\FILE.TXT\\*.*").empty());
  EXPECT_EQ(TakeIoResult(), kPathNotFound);
  EXPECT_TRUE(FindFiles("Q:\\*.*").empty());
  EXPECT_EQ(TakeIoResult(), kInvalidDrive);
  // A path ending in the backslash, with no pattern, lists all files. C: without a backslash
  // starts from the current directory of the drive, here the root.
  EXPECT_EQ(Names(FindFiles("C:\\")), std::vector<std::string>{"FILE.TXT"});
  EXPECT_EQ(Names(FindFiles("C:*.*")), std::vector<std::string>{"FILE.TXT"});
}

}  // namespace
}  // namespace kvl::dos
