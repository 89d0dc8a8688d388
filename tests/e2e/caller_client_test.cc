// The built program behind the clients callers really use: a terminal's
// Backspace (127), its answers and unknown keys, a telnet client's Enter
// (CR NUL), and a telnet client on a raw socket that sends its negotiation
// to the door. Each write below is what
// such a client sends in one go.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e_tree.h"
#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

using namespace std::string_literals;

const char kMenuPrompt[] = "enter: <Area #> to edit, <E>xpanded info, <S>end to a file or <Q>uit";

class CallerClientTest : public ::testing::Test {
 protected:
  CallerClientTest() { BuildSessionTree(bbs_); }
  std::map<std::string, std::string> Env() const { return {{"KVLDRIVES", bbs_.DriveMap()}, {"KVLOPT", ""}}; }
  std::string StartDir() const { return bbs_.Host("BBS"); }
  TempBbs bbs_;
};

bool ScreenShows(const VtScreen& screen, const std::string& text) {
  return screen.Dump().find(text) != std::string::npos;
}

TEST_F(CallerClientTest, DelErasesInTheFindField) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("F"));
  ASSERT_TRUE(session.Send("file2x\x7f" "9"));
  EXPECT_NE(session.Screen().RowTrimmed(24).find("file29"), std::string::npos) << session.Screen().Dump();
  EXPECT_FALSE(ScreenShows(session.Screen(), "file2x"));
}

// A terminal's answer (here a cursor position report) and a key the program
// does not know (Shift-Tab) type nothing and cancel nothing.
TEST_F(CallerClientTest, UnknownSequencesTypeNothing) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send("F"));
  ASSERT_TRUE(session.Send("fi\x1b[24;1R\x1b[Zle2"));
  EXPECT_NE(session.Screen().RowTrimmed(24).find("file2"), std::string::npos) << session.Screen().Dump();
  EXPECT_FALSE(ScreenShows(session.Screen(), "[24;1R"));
}

TEST_F(CallerClientTest, CrNulIsOneEnterWhateverFollows) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.WaitForKeyWait());
  // Into area 1 and straight out again with Q (not NUL and Q, the PgDn pair).
  ASSERT_TRUE(session.Send("1\r\0Q"s));
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt) << session.Screen().Dump();
  EXPECT_FALSE(session.Send("Q\r\0"s));
  EXPECT_EQ(session.Wait(), 0);
}

// A doorway-mode terminal sends each cursor key as a PC key pair of its own,
// in a later read than the Enter before it: the key, never its scan code as
// a letter command (Home is G, which would write FILES.BBS again; PgDn is Q).
TEST_F(CallerClientTest, DoorwayKeyPairsRightAfterAnEnterAreTheirKeys) {
  const std::string before = bbs_.ReadFile("FILES/MAIN/FILES.BBS");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send(kHome));
  ASSERT_TRUE(session.Send(kPgDn));
  EXPECT_TRUE(ScreenShows(session.Screen(), "FILE25.ZIP")) << session.Screen().Dump();
  EXPECT_NE(session.Screen().RowTrimmed(22), kMenuPrompt);
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt) << session.Screen().Dump();
  EXPECT_EQ(bbs_.ReadFile("FILES/MAIN/FILES.BBS"), before);
  EXPECT_FALSE(bbs_.Exists("FILES/MAIN/FILES.BAK"));
  // The menu's Enter, then End on its own (O, Overwrite, as a letter): the
  // last line.
  ASSERT_TRUE(session.Send("1\r"));
  ASSERT_TRUE(session.Send(kEnd));
  EXPECT_TRUE(ScreenShows(session.Screen(), "GONE.ZIP")) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

// A telnet client in line mode sends CR LF for Enter, in one write: the LF is
// part of the Enter and does not answer the "press any key" after it.
TEST_F(CallerClientTest, CrLfIsOneEnter) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r\n"));
  ASSERT_TRUE(session.Send("F"));
  ASSERT_TRUE(session.Send("nosuchfile\r\n"));
  EXPECT_NE(session.Screen().RowTrimmed(24).find("NOT FOUND"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("x"));
  EXPECT_EQ(session.Screen().RowTrimmed(24).find("NOT FOUND"), std::string::npos) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt) << session.Screen().Dump();
  EXPECT_FALSE(session.Send("Q\r\n"));
  EXPECT_EQ(session.Wait(), 0);
}

// Letters of a UTF-8 keyboard and terminal answers that are strings run no
// command: pi (207 128) would be End, Cyrillic A (208 144) Down, U+04C1
// (211 129) Del; the colour answer's ] 1 1 ; r would move the cursor and open
// the rename field, the DCS answer's letters would do more.
TEST_F(CallerClientTest, Utf8LettersAndTerminalStringsRunNoCommand) {
  const std::string before = bbs_.ReadFile("FILES/MAIN/FILES.BBS");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("1\r"));
  const std::string shown = session.Screen().Dump();
  for (const std::string sent : {"\xcf\x80", "\xd0\x90", "\xd3\x81", "\xc3\xa9\xc3\x96",
                                 "\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1b]10;rgb:ffff/ffff/ffff\x07",
                                 "\x1bP1$r0;1m\x1b\\", "\x1b_Gi=31;OK\x1b\\", "\x9d" "11;rgb:0/0/0\x9c"}) {
    ASSERT_TRUE(session.Send(sent));
    EXPECT_EQ(session.Screen().Dump(), shown) << testing::PrintToString(sent);
  }
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt) << session.Screen().Dump();
  EXPECT_EQ(bbs_.ReadFile("FILES/MAIN/FILES.BBS"), before);
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

// A subnegotiation that never gets its IAC SE swallows 4 KiB at most.
TEST_F(CallerClientTest, AnUnendedSubnegotiationEndsAfterFourKilobytes) {
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.WaitForKeyWait());
  ASSERT_TRUE(session.Send("\xff\xfa\x18" + std::string(4093, 'x')));
  ASSERT_TRUE(session.Send("1\r"));
  EXPECT_TRUE(ScreenShows(session.Screen(), "FILE01.ZIP")) << session.Screen().Dump();
  ASSERT_TRUE(session.Send("Q"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

TEST_F(CallerClientTest, TelnetNegotiationIsNoCommand) {
  const std::string before = bbs_.ReadFile("FILES/NEW/FILES.BBS");
  ProgramSession session({}, Env(), StartDir());
  ASSERT_TRUE(session.Send("3\r"));
  // DO SUPPRESS-GO-AHEAD, DO ECHO: as keys, the last one is Ctrl-A (adopt
  // all orphans).
  ASSERT_TRUE(session.Send("\xff\xfd\x03\xff\xfd\x01"));
  // A window size subnegotiation, then Q.
  ASSERT_TRUE(session.Send("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0Q"s));
  EXPECT_EQ(session.Screen().RowTrimmed(22), kMenuPrompt) << session.Screen().Dump();
  EXPECT_EQ(bbs_.ReadFile("FILES/NEW/FILES.BBS"), before);
  EXPECT_FALSE(bbs_.Exists("FILES/NEW/FILES.BAK"));
  EXPECT_FALSE(session.Send("Q"));
  EXPECT_EQ(session.Wait(), 0);
}

}  // namespace
}  // namespace kvl
