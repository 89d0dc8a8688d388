// A catalogue on a tree made the Linux way (lower-case names, LF line ends)
// reads back after an edit with its names and line ends as they were, so
// that BBS software that looks names up exactly can still serve the files.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

TEST(UnixTreeTest, AnEditKeepsTheSpellingOfNamesAndTheLineEnds) {
  TempBbs bbs;
  bbs.WriteFile("bbs/areas.lst", "C:\\FILES\\LOWER Lower-case area\r\n");
  bbs.WriteFile("files/lower/files.bbs", "foo.zip  a program\nBar.Txt  mixed case\nGONE.ZIP gone\n");
  bbs.WriteFile("files/lower/foo.zip", "f");
  bbs.WriteFile("files/lower/Bar.Txt", "b");
  bbs.WriteFile("files/lower/new.arc", "n");
  ProgramSession session({"areas.lst"}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "A"}}, bbs.Host("bbs"));
  ASSERT_TRUE(session.Send("1\r"));
  // The listing shows the DOS names; ADOPT ALL adopted new.arc: changed.
  EXPECT_NE(session.Screen().Dump().find("FOO.ZIP"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(bbs.ReadFile("files/lower/files.bbs"),
            "foo.zip      a program\nBar.Txt      mixed case\nGONE.ZIP     gone\nnew.arc      \n");
  EXPECT_EQ(bbs.ReadFile("files/lower/files.bak"), "foo.zip  a program\nBar.Txt  mixed case\nGONE.ZIP gone\n");
}

}  // namespace
}  // namespace kvl::test
