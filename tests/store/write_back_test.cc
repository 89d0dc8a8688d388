// The write-back of FILES.BBS when another program writes it too: lines it
// added, in every form an appender adds them, are taken in and written with
// the listing; lines added while the note waits are looked for again.
#include "store/write_back.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store_fixture.h"

namespace kvl {
namespace {

class WriteBackTest : public test::StoreTest {
 protected:
  std::unique_ptr<AreaListing> Edited() {
    int result = -1;
    auto listing = Load("C:\\AREA", result);
    EXPECT_EQ(result, 0);
    if (listing->Count > 0) listing->Entry(1).Text = "-- edited";
    listing->Changed = true;
    return listing;
  }
  int WriteBack(AreaListing& listing) {
    int result = -1;
    WriteBackFilesBbs(listing, "C:\\AREA", result);
    return result;
  }
  std::string ScreenText() const {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += screen_->Row(row) + "\n";
    return text;
  }
  void Append(const std::string& bytes) {
    std::ofstream(bbs_.Host("AREA/FILES.BBS"), std::ios::binary | std::ios::app) << bytes;
  }
};

// Every way an appender adds lines to a catalogue is an addition: after the
// Ctrl-Z (a blind >>), before it (taken off, the lines added, put back), or
// with the Ctrl-Z taken off for good; to a catalogue without a Ctrl-Z, with
// or without one of its own. Anything else changes what was read and is
// asked about.
TEST_F(WriteBackTest, EveryFormOfAnAppendIsTakenIn) {
  struct Case {
    const char* old;
    const char* now;
    bool appended;
  };
  const Case cases[] = {
      {"-- old\r\n\x1a", "-- old\r\n\x1aUP.ZIP  new\r\n", true},
      {"-- old\r\n\x1a", "-- old\r\n\x1aUP.ZIP  new\r\n\x1a", true},
      {"-- old\r\n\x1a", "-- old\r\nUP.ZIP  new\r\n\x1a", true},
      {"-- old\r\n\x1a", "-- old\r\nUP.ZIP  new\r\n", true},
      {"-- old\r\n", "-- old\r\nUP.ZIP  new\r\n", true},
      {"-- old\r\n", "-- old\r\nUP.ZIP  new\r\n\x1a", true},
      {"-- old\n", "-- old\nUP.ZIP  new\n", true},
      {"", "UP.ZIP  new\r\n", true},
      {"-- old\r\n\x1a", "-- olD\r\nUP.ZIP  new\r\n\x1a", false},
      {"-- old\r\n\x1a", "-- old\r", false},
  };
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n\x1a");
  auto unchanged = Edited();
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n");
  ASSERT_EQ(WriteBack(*unchanged), 0);
  EXPECT_EQ(screen_->Row(24), "");
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- edited\r\n\x1a");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.now)));
    bbs_.WriteFile("AREA/FILES.BBS", c.old);
    auto listing = Edited();
    bbs_.WriteFile("AREA/FILES.BBS", c.now);
    InstallScreen(c.appended ? " " : "y");
    ASSERT_EQ(WriteBack(*listing), 0);
    const std::string old = c.old;
    const bool lf = !old.empty() && old.find("\r\n") == std::string::npos;
    const std::string end = lf ? "\n" : "\r\n";
    if (c.appended) {
      EXPECT_EQ(screen_->Row(24), "FILES.BBS grew meanwhile: 1 new line taken in    press any key ...");
      EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"),
                (old.empty() ? "" : "-- edited" + end) + "UP.ZIP       new" + end + (lf ? "" : "\x1a"));
    } else {
      EXPECT_EQ(screen_->Row(24), "FILES.BBS changed meanwhile - write the listing over it? (y/n)");
      EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BAK"), c.now);
    }
  }
}

// Lines a blind >> put after the Ctrl-Z of a closed area's catalogue are
// its lines: a write-back keeps them, before the one Ctrl-Z at the end.
TEST_F(WriteBackTest, LinesAfterACtrlZAtLoadAreWrittenBack) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n\x1aUP.ZIP  appended while closed\r\n");
  auto listing = Edited();
  ASSERT_EQ(WriteBack(*listing), 0);
  EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"), "-- edited\r\nUP.ZIP       appended while closed\r\n\x1a");
}

// The upload processor goes on while the note waits for the operator: what
// it appends meanwhile is looked for again and kept, under NO BAK too.
TEST_F(WriteBackTest, LinesAppendedWhileTheNoteWaitsAreTakenInToo) {
  for (bool noBak : {false, true}) {
    SCOPED_TRACE(noBak ? "no bak" : "bak");
    settings.NoBak = noBak;
    bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n\x1a");
    auto listing = Edited();
    Append("UP1.ZIP  first\r\n");
    SwapTerminal(std::make_unique<test::ActingAtTheKey>([&] { Append("UP2.ZIP  while the note waits\r\n"); }));
    ASSERT_EQ(WriteBack(*listing), 0);
    EXPECT_EQ(bbs_.ReadFile("AREA/FILES.BBS"),
              "-- edited\r\nUP1.ZIP      first\r\nUP2.ZIP      while the note waits\r\n\x1a");
    EXPECT_EQ(listing->Count, 3);
  }
}

// An area directory that is gone by the time of the write-back is no
// catalogue that changed: no question, the write fails at once with the
// path not found.
TEST_F(WriteBackTest, AnAreaDirectoryThatIsGoneFailsWithoutAQuestion) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- old\r\n");
  auto listing = Edited();
  std::filesystem::remove_all(bbs_.Host("AREA"));
  InstallScreen("y");
  EXPECT_EQ(WriteBack(*listing), 1);
  EXPECT_EQ(screen_->Row(24), "");
  EXPECT_NE(ScreenText().find(" Open - C:\\AREA\\$file$.$$$ path not found"), std::string::npos) << ScreenText();
  EXPECT_EQ(ScreenText().find("changed meanwhile"), std::string::npos) << ScreenText();
  EXPECT_FALSE(bbs_.Exists("AREA"));

  // DIR.BBS the same way; its writer's code for a temporary file that could
  // not be made (nor then removed) is 5.
  AreaRecord record;
  bbs_.WriteFile("AREA/DIR.BBS", "Old\r\n");
  record.DirBbsOrigin = dos::OriginOf("C:\\AREA\\DIR.BBS");
  std::filesystem::remove_all(bbs_.Host("AREA"));
  InstallScreen("y");
  int result = -1;
  WriteBackDirBbs(&record, "New", "C:\\AREA", result);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(ScreenText().find("changed meanwhile"), std::string::npos) << ScreenText();
}

}  // namespace
}  // namespace kvl
