// The built program as a door with the settings for today's callers and
// archives turned on in karvel.cfg: descriptions from FILE_ID.DIZ on adopt,
// the viewer's archive listing.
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

}  // namespace
}  // namespace kvl::test
