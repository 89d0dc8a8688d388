// The built program as a door with the settings for today's callers and
// archives turned on: descriptions from FILE_ID.DIZ on adopt, the viewer's
// archive listing, a UTF-8 caller.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e_tree.h"
#include "support/archive_maker.h"
#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

class CallersArchivesTest : public ::testing::Test {
 protected:
  CallersArchivesTest() {
    BuildSessionTree(bbs_);
    bbs_.WriteFile("FILES/NEW/TETRIX.ZIP",
                   MakeArchive(ArchiveKind::Zip, {{"TETRIX.EXE", std::string(5000, 'x')},
                                                  {"FILE_ID.DIZ", "TETRIX 2.1\r\n falling blocks\r\n"}}));
  }
  std::map<std::string, std::string> Env(const std::string& options = "") const {
    return {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", options}};
  }
  std::string StartDir() const { return bbs_.Host("BBS"); }
  TempBbs bbs_;
};

TEST_F(CallersArchivesTest, CtrlAUnderUseDizWritesTheArchivesDescription) {
  bbs_.WriteFile("BBS/karvel.cfg", "USE DIZ = T\r\n");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  ASSERT_TRUE(session.Send("\x01"));
  EXPECT_NE(session.Screen().Dump().find("TETRIX 2.1 falling blocks"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  const std::string written = bbs_.ReadFile("FILES/NEW/FILES.BBS");
  EXPECT_NE(written.find("TETRIX.ZIP   TETRIX 2.1 falling blocks\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("STRAY1.ZIP"), std::string::npos) << written;
}

// V on an archive under LIST ARCHIVES lists it; Q ends the viewing.
TEST_F(CallersArchivesTest, VUnderListArchivesListsTheEntries) {
  bbs_.WriteFile("BBS/karvel.cfg", "LIST ARCHIVES = T\r\n");
  bbs_.WriteFile("FILES/NEW/FILES.BBS", "TETRIX.ZIP   Falling blocks\r\n\x1a");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  ASSERT_TRUE(session.Send("V"));
  EXPECT_EQ(session.Screen().RowTrimmed(2), "ZIP 2.0 (deflation) archive, 2 entries") << session.Screen().Dump();
  EXPECT_NE(session.Screen().RowTrimmed(4).find("5000"), std::string::npos) << session.Screen().Dump();
  EXPECT_NE(session.Screen().RowTrimmed(4).find("TETRIX.EXE"), std::string::npos);
  EXPECT_NE(session.Screen().RowTrimmed(5).find("FILE_ID.DIZ"), std::string::npos);
  ASSERT_TRUE(session.Send("x"));
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

// A UTF-8 caller (switch W from the door's KVLOPT): the screen in UTF-8 and an
// accented description typed, stored in CP437; a non-ASCII key runs nothing.
TEST_F(CallersArchivesTest, AUtf8CallerSeesTheScreenAndTypesAccents) {
  bbs_.WriteFile("FILES/MAIN/FILES.BBS", "FILE01.ZIP   Description of file 1 \xb0\xb1\xb2\xdb\r\n\x1a");
  ProgramSession session({}, Env("W"), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("\xc3\xb6\xe2\x82\xac"));  // ö and the euro sign: no command
  ASSERT_TRUE(session.Send("E"));
  ASSERT_TRUE(session.Send("Caf\xc3\xa9 \xc3\xbc" "ber \xe2\x96\x91\r"));
  VtScreen caller(Wire::Utf8);
  caller.Feed(session.Output());
  EXPECT_NE(caller.RowTrimmed(2).find("FILE01.ZIP"), std::string::npos) << caller.Dump();
  EXPECT_NE(caller.RowTrimmed(2).find("Caf\x82 \x81" "ber \xb0 of file 1 \xb0\xb1\xb2\xdb"), std::string::npos)
      << caller.Dump();
  EXPECT_EQ(session.Output().find("\xb0\xb1"), std::string::npos) << "no CP437 byte goes out";
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(bbs_.ReadFile("FILES/MAIN/FILES.BBS"),
            "FILE01.ZIP   Caf\x82 \x81" "ber \xb0 of file 1 \xb0\xb1\xb2\xdb\r\n\x1a");
}

}  // namespace
}  // namespace kvl::test
