// The built program on trees an attacker or an accident has shaped: FIFOs
// and links to devices where files are expected, a SIGTERM in the middle of
// an edit, a start-up failure with nobody at the keyboard, an export aimed
// at a catalogue.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "e2e_tree.h"
#include "support/ordinary_user.h"
#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

constexpr int kCallerGone = 20;
constexpr int kTerminated = 143;

class HostileTreeTest : public ::testing::Test {
 protected:
  HostileTreeTest() { BuildSessionTree(bbs_); }
  std::map<std::string, std::string> Env(const std::string& options = "") const {
    return {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", options}};
  }
  std::string StartDir() const { return bbs_.Host("BBS"); }
  TempBbs bbs_;
};

// A FIFO as FILES.BBS or karvel.cfg, or a link to /dev/zero as FILES.BBS, is
// a file that cannot be opened: nothing blocks or spins, and a caller who
// hangs up ends the program as anywhere else.
TEST_F(HostileTreeTest, FifosAndDevicesNeverHangTheProgram) {
  ASSERT_EQ(mkfifo(bbs_.Host("BBS/karvel.cfg").c_str(), 0644), 0);
  ASSERT_EQ(unlink(bbs_.Host("FILES/NEW/FILES.BBS").c_str()), 0);
  ASSERT_EQ(mkfifo(bbs_.Host("FILES/NEW/FILES.BBS").c_str(), 0644), 0);
  ASSERT_EQ(unlink(bbs_.Host("FILES/MAIN/FILES.BBS").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", bbs_.Host("FILES/MAIN/FILES.BBS").c_str()), 0);
  ProgramSession session({}, Env(), StartDir());
  // No catalogue could be read: every file is an orphan.
  ASSERT_TRUE(session.Send("3\r"));
  EXPECT_NE(session.Screen().Dump().find("LISTED.ZIP       300 Orphan"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_NE(session.Screen().Dump().find("FILE01.ZIP      1001 Orphan"), std::string::npos) << session.Screen().Dump();
  EXPECT_EQ(session.HangUp(), kCallerGone);
  struct stat info;
  ASSERT_EQ(stat(bbs_.Host("FILES/NEW/FILES.BBS").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "an unchanged listing writes nothing";
}

// SIGTERM (the BBS closing the node) writes a changed listing back as a
// hang-up does, and ends with its own code.
TEST_F(HostileTreeTest, SigtermWritesTheChangedListingBack) {
  ProgramSession session({}, Env("A"), StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  EXPECT_EQ(session.Signal(SIGTERM), kTerminated);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"),
            "LISTED.ZIP   Listed upload\r\nSTRAY1.ZIP   \r\nSTRAY2.ZIP   \r\n\x1a");
  // In the menu there is nothing to write: the code alone.
  ProgramSession menu({}, Env(), StartDir());
  ASSERT_TRUE(menu.WaitForKeyWait());
  EXPECT_EQ(menu.Signal(SIGTERM), kTerminated);
}

// A start-up failure whose message waits for a key keeps its own code when
// the input is already at its end: the caller going while the program ends
// anyway is no new failure.
TEST_F(HostileTreeTest, AStartUpFailureKeepsItsCodeWithNobodyAtTheKeyboard) {
  ASSERT_EQ(unlink(bbs_.Host("BBS/FIDO.SYS").c_str()), 0);
  const ProgramResult result = RunProgram({}, Env(), StartDir(), "");
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("FATAL ERROR Finding or Reading System File(s)"), std::string::npos);
  EXPECT_NE(result.output.find("press any key to continue"), std::string::npos);
}

// S aimed at an area's own FILES.BBS is refused (with sysop rights too): the
// catalogue keeps every line, and no backup is made.
TEST_F(HostileTreeTest, AnExportIntoACatalogueIsRefused) {
  const std::string before = bbs_.ReadFile("FILES/MAIN/FILES.BBS");
  for (const char* destination : {"C:\\FILES\\MAIN\\FILES.BBS", "*\\FILES.BBS"}) {
    SCOPED_TRACE(destination);
    ProgramSession session({}, Env(), StartDir());
    ASSERT_TRUE(session.Send("S"));
    ASSERT_TRUE(session.Send("1 3\r"));
    ASSERT_TRUE(session.Send(std::string(destination) + "\r"));
    session.Send("R");
    EXPECT_NE(session.Output().find("Aborted: "), std::string::npos) << session.Screen().Dump();
    EXPECT_EQ(session.HangUp(), kCallerGone);
    EXPECT_EQ(bbs_.ReadFile("FILES/MAIN/FILES.BBS"), before);
    EXPECT_FALSE(bbs_.Exists("FILES/MAIN/FILES.BAK"));
  }
}

// An area is the directory the start-up check found: swapped for a link to
// another directory while a question waits, Kill's Y deletes the file of the
// area, not the one the link leads to, and the write-back writes the area's
// catalogue; an export's Rewrite and Append write the area's file. Nothing
// in the other directory changes. (The program runs as root, as a door may;
// the swap is made by an ordinary user who may write above the area.)
class SwappedAreaTest : public HostileTreeTest {
 protected:
  SwappedAreaTest() {
    bbs_.WriteFile("OUTSIDE/FILE01.ZIP", "outside");
    bbs_.WriteFile("OUTSIDE/FILES.BBS", "FILE01.ZIP  a file outside\r\n");
    bbs_.WriteFile("OUTSIDE/LIST.TXT", "outside list\r\n");
    bbs_.WriteFile("FILES/MAIN/LIST.TXT", "old list\r\n");
  }
  // By a local user who may write above the area, not by root.
  void SwapMainForALink() {
    // The user may reach FILES, and write there only.
    ASSERT_EQ(chmod(bbs_.Root().c_str(), 0755), 0);
    std::string why;
    const int swapped = AsOrdinaryUser(bbs_.Host("FILES"), [&] {
      if (rename(bbs_.Host("FILES/MAIN").c_str(), bbs_.Host("FILES/MAIN.OLD").c_str()) != 0) return 1;
      return symlink(bbs_.Host("OUTSIDE").c_str(), bbs_.Host("FILES/MAIN").c_str()) == 0 ? 0 : 2;
    }, &why);
    ASSERT_EQ(swapped, 0) << why;
  }
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(bbs_.ReadFile("OUTSIDE/FILE01.ZIP"), "outside");
    EXPECT_EQ(bbs_.ReadFile("OUTSIDE/FILES.BBS"), "FILE01.ZIP  a file outside\r\n");
    EXPECT_EQ(bbs_.ReadFile("OUTSIDE/LIST.TXT"), "outside list\r\n");
    EXPECT_FALSE(bbs_.Exists("OUTSIDE/FILES.BAK"));
  }
};

TEST_F(SwappedAreaTest, KillAndTheWriteBackActOnTheAreaFound) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("K"));
  ASSERT_TRUE(session.Send("2..2\r"));  // FILE01.ZIP
  ASSERT_NE(session.Screen().Dump().find("(y/n)"), std::string::npos) << session.Screen().Dump();
  SwapMainForALink();
  ASSERT_TRUE(session.Send("y"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(session.HangUp(), kCallerGone);
  ExpectOutsideUntouched();
  EXPECT_FALSE(bbs_.Exists("FILES/MAIN.OLD/FILE01.ZIP"));
  EXPECT_EQ(bbs_.ReadFile("FILES/MAIN.OLD/FILES.BBS").find("FILE01.ZIP"), std::string::npos);
  EXPECT_NE(bbs_.ReadFile("FILES/MAIN.OLD/FILES.BBS").find("FILE02.ZIP"), std::string::npos);
}

TEST_F(SwappedAreaTest, AnExportsRewriteAndAppendWriteTheAreasFile) {
  for (const char* answer : {"R", "A"}) {
    SCOPED_TRACE(answer);
    ProgramSession session({}, Env(), StartDir());
    ASSERT_TRUE(session.Send("S"));
    ASSERT_TRUE(session.Send("1\r"));
    ASSERT_TRUE(session.Send("C:\\FILES\\MAIN\\LIST.TXT\r"));
    ASSERT_NE(session.Screen().Dump().find("<R>ewrite"), std::string::npos) << session.Screen().Dump();
    SwapMainForALink();
    ASSERT_TRUE(session.Send(answer));
    EXPECT_EQ(session.HangUp(), kCallerGone);
    ExpectOutsideUntouched();
    const std::string list = bbs_.ReadFile("FILES/MAIN.OLD/LIST.TXT");
    EXPECT_NE(list.find("FILE02.ZIP"), std::string::npos) << list;
    EXPECT_EQ(list.find("old list") != std::string::npos, std::string(answer) == "A") << list;
    // Back as it was for the next round.
    std::filesystem::remove(bbs_.Host("FILES/MAIN"));
    std::filesystem::rename(bbs_.Host("FILES/MAIN.OLD"), bbs_.Host("FILES/MAIN"));
    bbs_.WriteFile("FILES/MAIN/LIST.TXT", "old list\r\n");
  }
}

// Switch C holds with every area source: with SYSTEMnn.BBS files too a
// door's caller gets no DOS command (no shell) and no temporary areas.
TEST(SwitchCTest, HoldsWithTheSystemBbsSource) {
  TempBbs bbs;
  bbs.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\ONE"));
  bbs.WriteFile("FILES/ONE/A.ZIP", "a");
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "C"}}, bbs.Host("BBS"));
  ASSERT_TRUE(session.WaitForKeyWait());
  EXPECT_NE(session.Screen().RowTrimmed(24).find("AreaMgr"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_EQ(session.Screen().Dump().find("dosCmd"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("C"));
  EXPECT_EQ(session.Screen().Dump().find("Enter a DOS command"), std::string::npos);
  EXPECT_EQ(session.HangUp(), kCallerGone);
}

// Without sysop rights a catalogue that is a link out of the areas cannot
// be read: a private file linked in as FILES.BBS and as DIR.BBS shows
// nowhere, neither in the area nor in the menu nor in an export.
TEST(SwitchCTest, CataloguesLinkedOutOfTheAreasAreNotRead) {
  TempBbs bbs;
  bbs.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\ONE"));
  bbs.WriteFile("FILES/ONE/A.ZIP", "a");
  bbs.WriteFile("PRIVATE/SECRET", "SECRET.ZIP  confidential words\r\n");
  ASSERT_EQ(chmod(bbs.Host("PRIVATE/SECRET").c_str(), 0600), 0);
  for (const char* name : {"FILES/ONE/FILES.BBS", "FILES/ONE/DIR.BBS"}) {
    ASSERT_EQ(symlink(bbs.Host("PRIVATE/SECRET").c_str(), bbs.Host(name).c_str()), 0);
  }
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "C"}}, bbs.Host("BBS"));
  ASSERT_TRUE(session.WaitForKeyWait());
  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_NE(session.Screen().Dump().find("A.ZIP"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  ASSERT_TRUE(session.Send("S"));
  ASSERT_TRUE(session.Send("1 1\r"));
  ASSERT_TRUE(session.Send("C:\\FILES\\ONE\\LIST.TXT\r"));
  EXPECT_EQ(session.HangUp(), kCallerGone);
  EXPECT_EQ(session.Output().find("confidential"), std::string::npos);
  EXPECT_EQ(session.Output().find("SECRET"), std::string::npos);
  ASSERT_TRUE(bbs.Exists("FILES/ONE/LIST.TXT")) << session.Screen().Dump();
  EXPECT_NE(bbs.ReadFile("FILES/ONE/LIST.TXT").find("Area 1"), std::string::npos);
  EXPECT_EQ(bbs.ReadFile("FILES/ONE/LIST.TXT").find("confidential"), std::string::npos);
}

// Without sysop rights an export through a link to an area's directory is
// written through the area's own folder: the link swapped for one to
// another directory while the Append-or-Rewrite question waits sends
// nothing there.
TEST(SwitchCTest, AnExportThroughALinkSwappedMeanwhileStaysInTheArea) {
  TempBbs bbs;
  bbs.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\ONE"));
  bbs.WriteFile("FILES/ONE/A.ZIP", "a");
  bbs.WriteFile("FILES/ONE/LIST.TXT", "old list\r\n");
  bbs.WriteFile("OUTSIDE/LIST.TXT", "outside list\r\n");
  std::filesystem::create_directory_symlink(bbs.Host("FILES/ONE"), bbs.Host("WAY"));
  for (const char* answer : {"R", "A"}) {
    SCOPED_TRACE(answer);
    ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "C"}}, bbs.Host("BBS"));
    ASSERT_TRUE(session.WaitForKeyWait());
    ASSERT_TRUE(session.Send("S"));
    ASSERT_TRUE(session.Send("1\r"));
    ASSERT_TRUE(session.Send("C:\\WAY\\LIST.TXT\r"));
    ASSERT_NE(session.Screen().Dump().find("<R>ewrite"), std::string::npos) << session.Screen().Dump();
    std::filesystem::remove(bbs.Host("WAY"));
    std::filesystem::create_directory_symlink(bbs.Host("OUTSIDE"), bbs.Host("WAY"));
    ASSERT_TRUE(session.Send(answer));
    EXPECT_EQ(session.HangUp(), kCallerGone);
    EXPECT_EQ(bbs.ReadFile("OUTSIDE/LIST.TXT"), "outside list\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bbs.Host("OUTSIDE")), {}), 1);
    const std::string list = bbs.ReadFile("FILES/ONE/LIST.TXT");
    EXPECT_NE(list.find("Area 1"), std::string::npos) << list;
    EXPECT_EQ(list.find("old list") != std::string::npos, std::string(answer) == "A") << list;
    std::filesystem::remove(bbs.Host("WAY"));
    std::filesystem::create_directory_symlink(bbs.Host("FILES/ONE"), bbs.Host("WAY"));
    bbs.WriteFile("FILES/ONE/LIST.TXT", "old list\r\n");
  }
}

}  // namespace
}  // namespace kvl::test
