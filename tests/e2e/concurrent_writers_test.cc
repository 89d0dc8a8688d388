// The BBS writes too: while an area is open in the program, the test (in the
// role of the BBS's upload processor, or of another program) changes the
// area's FILES.BBS or DIR.BBS between two scripted keys. Nothing it wrote may
// be lost: appended lines are taken in, any other change is the operator's
// to decide with the losing version kept as the backup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e_tree.h"
#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

constexpr int kCallerGone = 20;
const char kOldNew[] = "LISTED.ZIP   Listed upload\r\n\x1a";

class ConcurrentWritersTest : public ::testing::Test {
 protected:
  ConcurrentWritersTest() { BuildSessionTree(bbs_); }
  std::map<std::string, std::string> Env() const { return {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", ""}}; }
  std::string StartDir() const { return bbs_.Host("BBS"); }
  // What an upload processor does: a file in the area, its line at the end.
  void AppendAsTheBbs() {
    bbs_.WriteFile("FILES/NEW/BRANDNEW.ZIP", "new upload");
    std::ofstream out(bbs_.Host("FILES/NEW/FILES.BBS"), std::ios::binary | std::ios::app);
    out << "STRAY1.ZIP   now listed by the BBS\r\nBRANDNEW.ZIP uploaded meanwhile\r\n";
  }
  static bool Shows(const ProgramSession& session, const std::string& text) {
    return session.Screen().Dump().find(text) != std::string::npos;
  }
  TempBbs bbs_;
};

// Both added lines are in the new FILES.BBS once, after the listing's lines;
// the orphan they name is listed once, as that line's file.
TEST_F(ConcurrentWritersTest, LinesAppendedMeanwhileAreTakenIn) {
  const std::string merged =
      "LISTED.ZIP   Listed upload\r\n\r\nSTRAY1.ZIP   now listed by the BBS\r\nBRANDNEW.ZIP uploaded meanwhile\r\n\x1a";
  for (bool hangUp : {false, true}) {
    SCOPED_TRACE(hangUp ? "caller gone" : "Q");
    bbs_.WriteFile("FILES/NEW/FILES.BBS", kOldNew);
    ProgramSession session({}, Env(), StartDir());
    ASSERT_TRUE(session.Send("3\r"));
    AppendAsTheBbs();
    ASSERT_TRUE(session.Send("IA"));  // an empty comment line after line 1
    if (hangUp) {
      EXPECT_EQ(session.HangUp(), kCallerGone);
    } else {
      ASSERT_TRUE(session.Send("Q"));
      EXPECT_TRUE(Shows(session, "FILES.BBS grew meanwhile: 2 new lines taken in    press any key ... "))
          << session.Screen().Dump();
      ASSERT_TRUE(session.Send(" "));
      EXPECT_FALSE(session.Send("Q"));
      EXPECT_EQ(session.Wait(), 0);
    }
    EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), merged);
  }
}

// The operator adopts the orphans (Ctrl-A) and leaves; the BBS appends one
// line before Q and one while "FILES.BBS grew meanwhile" waits for a key:
// both are in FILES.BBS afterwards, with and without NO BAK.
TEST_F(ConcurrentWritersTest, ALineAppendedWhileTheNoteWaitsIsKept) {
  for (const char* options : {"", "B"}) {
    SCOPED_TRACE(options);
    bbs_.WriteFile("FILES/NEW/FILES.BBS", kOldNew);
    std::filesystem::remove(bbs_.Host("FILES/NEW/FILES.BAK"));
    ProgramSession session({}, {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", options}}, StartDir());
    ASSERT_TRUE(session.Send("3\r"));
    ASSERT_TRUE(session.Send("\x01"));
    const auto append = [&](const char* line) {
      std::ofstream(bbs_.Host("FILES/NEW/FILES.BBS"), std::ios::binary | std::ios::app) << line;
    };
    append("UP1.ZIP      before Q\r\n");
    ASSERT_TRUE(session.Send("Q"));
    EXPECT_TRUE(Shows(session, "FILES.BBS grew meanwhile: 1 new line taken in    press any key ... "))
        << session.Screen().Dump();
    append("UP2.ZIP      while the note waits\r\n");
    ASSERT_TRUE(session.Send(" "));
    EXPECT_FALSE(session.Send("Q"));
    EXPECT_EQ(session.Wait(), 0);
    const std::string now = bbs_.ReadFile("FILES/NEW/FILES.BBS");
    EXPECT_NE(now.find("UP1.ZIP      before Q\r\n"), std::string::npos) << now;
    EXPECT_NE(now.find("UP2.ZIP      while the note waits\r\n"), std::string::npos) << now;
  }
}

// A rewrite by another program is no append: the operator is asked, and the
// version that loses is the backup, whichever it is.
TEST_F(ConcurrentWritersTest, AnyOtherChangeIsAskedAndTheLoserKept) {
  const std::string theirs = "LISTED.ZIP   Rewritten by another program\r\n";
  const std::string ours = "LISTED.ZIP   Listed upload\r\n\r\n\x1a";
  for (const char* answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    bbs_.WriteFile("FILES/NEW/FILES.BBS", kOldNew);
    ProgramSession session({}, Env(), StartDir());
    ASSERT_TRUE(session.Send("3\r"));
    bbs_.WriteFile("FILES/NEW/FILES.BBS", theirs);
    ASSERT_TRUE(session.Send("IA"));
    ASSERT_TRUE(session.Send("Q"));
    EXPECT_TRUE(Shows(session, "FILES.BBS changed meanwhile - write the listing over it? (y/n) "))
        << session.Screen().Dump();
    ASSERT_TRUE(session.Send(answer));
    EXPECT_FALSE(session.Send("Q"));
    EXPECT_EQ(session.Wait(), 0);
    const bool over = std::string(answer) == "y";
    EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), over ? ours : theirs);
    EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BAK"), over ? theirs : ours);
  }
}

// With NO BAK and the caller gone: nobody to ask, the listing is written and
// the changed file still kept as the backup.
TEST_F(ConcurrentWritersTest, WithTheCallerGoneTheChangedFileIsKeptEvenUnderNoBak) {
  const std::string theirs = "LISTED.ZIP   Rewritten by another program\r\n";
  ProgramSession session({}, {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", "B"}}, StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  bbs_.WriteFile("FILES/NEW/FILES.BBS", theirs);
  ASSERT_TRUE(session.Send("IA"));
  EXPECT_EQ(session.HangUp(), kCallerGone);
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), "LISTED.ZIP   Listed upload\r\n\r\n\x1a");
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BAK"), theirs);
}

// DIR.BBS changed on disk while its description was edited.
TEST(ConcurrentDirBbsTest, AChangedDirBbsIsAsked) {
  TempBbs bbs;
  bbs.WriteFile("BBS/SYSTEM1.BBS", SystemBbsBytes("C:\\FILES\\ONE"));
  bbs.WriteFile("FILES/ONE/DIR.BBS", DirBbsText("Old"));
  bbs.WriteFile("FILES/ONE/A.ZIP", "a");
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", ""}}, bbs.Host("BBS"));
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("\x05"));
  ASSERT_TRUE(session.Send("\x12 new\r"));
  bbs.WriteFile("FILES/ONE/DIR.BBS", "Set by the BBS\r\n");
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_NE(session.Screen().Dump().find("DIR.BBS changed meanwhile - write the description over it? (y/n) "),
            std::string::npos)
      << session.Screen().Dump();
  ASSERT_TRUE(session.Send("y"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(bbs.ReadFile("FILES/ONE/DIR.BBS"), "Old new\r\n\x1a");
  EXPECT_EQ(bbs.ReadFile("FILES/ONE/DIR.BAK"), "Set by the BBS\r\n");
}

// A second session on an area that is open sees the warning and goes on.
TEST_F(ConcurrentWritersTest, ASecondSessionOnTheAreaIsWarned) {
  ProgramSession first({}, Env(), StartDir());
  ASSERT_TRUE(first.Send("3\r"));
  EXPECT_FALSE(Shows(first, "open in another session"));
  ProgramSession second({}, Env(), StartDir());
  ASSERT_TRUE(second.Send("3\r"));
  EXPECT_TRUE(Shows(second, "This area is open in another session too    press any key ... "))
      << second.Screen().Dump();
  ASSERT_TRUE(second.Send(" "));
  EXPECT_TRUE(Shows(second, "LISTED.ZIP")) << second.Screen().Dump();
  ASSERT_TRUE(second.Send("Q"));
  ProgramSession third({}, Env(), StartDir());
  ASSERT_TRUE(third.Send("2\r"));
  EXPECT_FALSE(Shows(third, "open in another session")) << "another area is not locked";
  EXPECT_EQ(first.HangUp(), kCallerGone);
  EXPECT_EQ(second.HangUp(), kCallerGone);
  EXPECT_EQ(third.HangUp(), kCallerGone);
}

}  // namespace
}  // namespace kvl::test
