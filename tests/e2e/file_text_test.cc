// The built program shows uploaders' texts with their colour codes and
// nothing else: a title, clipboard or report request in a description, a
// comment line or an area description reaches the caller's terminal with its
// ESC shown as "."; so do an answerback request, a bell and the character
// set shifts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/screen.h"
#include "support/system_files.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

TEST(FileTextSessionTest, OnlyColourCodesOfFileTextsReachTheCaller) {
  TempBbs bbs;
  bbs.WriteFile("BBS/FIDO.SYS",
                FidoSysBytes(1, 2, {{"C:\\FILES\\UP", "Uploads \x1b]52;c;cm0gLXJm\x07 area", 0, 0}}));
  bbs.WriteFile("FILES/UP/FILES.BBS",
                " \x1b[1;33mHeader\x1b[0m \x1b]0;PWNED\x07 line\r\n"
                "A.ZIP        Ask \x1b[6n \x1b[c \x1b[21t \x1b[31mred\x1b[0m\r\n"
                "B.ZIP        Answer\x05" "back \x0eSO\x0fSI\r\n\x1a");
  bbs.WriteFile("FILES/UP/B.ZIP", "b");
  bbs.WriteFile("FILES/UP/A.ZIP", "a");
  ProgramSession session({}, {{"KVLDRIVES", bbs.DriveMap()}, {"KVLOPT", ""}}, bbs.Host("BBS"));
  ASSERT_TRUE(session.Send("1\r"));
  const VtScreen& screen = session.Screen();
  EXPECT_EQ(screen.RowTrimmed(2), "  1* Header .]0;PWNED. line") << screen.Dump();
  EXPECT_TRUE(screen.At(6, 2).bold);  // the header's own colour
  EXPECT_EQ(screen.RowTrimmed(3), "  2 A.ZIP              1 Ask .[6n .[c .[21t red") << screen.Dump();
  EXPECT_EQ(screen.At(45, 3).fg, 1);  // "red" in red
  EXPECT_EQ(screen.RowTrimmed(4), "  3 B.ZIP              1 Answer.back .SO.SI") << screen.Dump();
  ASSERT_TRUE(session.Send("Q"));
  ASSERT_TRUE(session.Send("E"));
  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_NE(screen.Dump().find("Uploads .]52;c;cm0gLXJm. area"), std::string::npos) << screen.Dump();
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);

  const std::string& wire = session.Output();
  for (const char* raw : {"\x1b]", "\x1b[6n", "\x1b[c", "\x1b[21t", "\x05", "\x07", "\x0e", "\x0f"}) {
    EXPECT_EQ(wire.find(raw), std::string::npos) << testing::PrintToString(raw);
  }
}

}  // namespace
}  // namespace kvl::test
