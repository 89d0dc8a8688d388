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

// A Linux file area of long lower-case names under LONG NAMES: every file
// is seen, listed, adopted, written back as spelled and exported.
TEST(UnixTreeTest, ALongNameTreeIsSeenListedWrittenAndExported) {
  TempBbs bbs;
  bbs.WriteFile("bbs/karvel.cfg", "LONG NAMES = T\n");
  bbs.WriteFile("bbs/areas.lst", "C:\\FILES\\LINUX Linux uploads\r\n");
  bbs.WriteFile("files/linux/files.bbs", "linux-6.1.tar.xz The kernel\nreadme.first.txt  Read me first\n"
                                         "gone-away.tar.gz Not here\n");
  for (const char* name : {"linux-6.1.tar.xz", "readme.first.txt", "goldenaxe-remix.zip", "my upload.zip"}) {
    bbs.WriteFile(std::string("files/linux/") + name, "x");
  }
  const std::map<std::string, std::string> env = {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", "A"}};
  ProgramSession session({"areas.lst"}, env, bbs.Host("bbs"));
  ASSERT_TRUE(session.Send("1\r"));
  const VtScreen& screen = session.Screen();
  EXPECT_EQ(screen.RowTrimmed(2), "  1*linux-6.1.t\xAF       1 The kernel") << screen.Dump();
  EXPECT_EQ(screen.RowTrimmed(5), "  4 goldenaxe-r\xAF       1") << screen.Dump();
  EXPECT_EQ(screen.RowTrimmed(24), "linux-6.1.tar.xz") << screen.Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
  // ADOPT ALL adopted the long orphan; the name with a blank stays unseen.
  EXPECT_EQ(bbs.ReadFile("files/linux/files.bbs"),
            "linux-6.1.tar.xz The kernel\nreadme.first.txt Read me first\ngone-away.tar.gz Not here\n"
            "goldenaxe-remix.zip \n");

  const ProgramResult send = RunProgram({"areas.lst", "SEND", "1", "TO", "LIST.TXT"}, env, bbs.Host("bbs"));
  EXPECT_EQ(send.exitCode, 0) << send.output;
  EXPECT_EQ(bbs.ReadFile("bbs/LIST.TXT"), "Area 1 - uploads\r\n"
                                          "linux-6.1.tar.xz\r\n" + std::string(13, ' ') + "      1 The kernel\r\n"
                                          "readme.first.txt\r\n" + std::string(13, ' ') + "      1 Read me first\r\n"
                                          "gone-away.tar.gz\r\n" + std::string(13, ' ') + "Missing Not here\r\n"
                                          "goldenaxe-remix.zip\r\n" + std::string(13, ' ') + "      1 \r\n"
                                          "\r\n\x1a");
}

}  // namespace
}  // namespace kvl::test
