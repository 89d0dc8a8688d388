// The local terminal's key decoding and the sequences it sends for colours and
// the cursor, checked without a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include "support/screen.h"
#include "records/color_role.h"
#include "term/key_decoder.h"
#include "term/local_caps.h"

namespace kvl {
namespace {

// Decodes a whole input as it would arrive at once; `final` says no more
// bytes follow in time (so an unfinished sequence goes out as it is).
std::string DecodeAll(const KeyDecoder& decoder, std::string input, bool final = true) {
  std::string keys;
  while (!input.empty()) {
    std::size_t used = decoder.Decode(input, final, keys);
    if (used == 0) break;
    input.erase(0, used);
  }
  return keys;
}

TEST(LocalKeyDecoderTest, XtermAndLinuxConsoleForms) {
  const KeyDecoder decoder(LocalKeyTable());
  const std::string esc = "\x1b";
  struct Case {
    std::string sent;
    std::string got;
  } cases[] = {
      {esc + "[A", test::kUp},        {esc + "OA", test::kUp},        {esc + "[B", test::kDown},
      {esc + "OB", test::kDown},      {esc + "[C", test::kRight},     {esc + "OC", test::kRight},
      {esc + "[D", test::kLeft},      {esc + "OD", test::kLeft},
      // Home and End, xterm and console forms.
      {esc + "[H", test::kHome},      {esc + "OH", test::kHome},      {esc + "[1~", test::kHome},
      {esc + "[7~", test::kHome},     {esc + "[F", test::kEnd},       {esc + "OF", test::kEnd},
      {esc + "[4~", test::kEnd},      {esc + "[8~", test::kEnd},
      {esc + "[5~", test::kPgUp},     {esc + "[6~", test::kPgDn},     {esc + "[2~", test::kIns},
      {esc + "[3~", test::kDel},
      // F1 to F6: xterm, old xterm and the Linux console.
      {esc + "OP", test::kF1},        {esc + "OQ", test::kF2},        {esc + "OR", test::kF3},
      {esc + "OS", test::kF4},        {esc + "[15~", test::kF5},      {esc + "[17~", test::kF6},
      {esc + "[11~", test::kF1},      {esc + "[14~", test::kF4},      {esc + "[[A", test::kF1},
      {esc + "[[B", test::kF2},       {esc + "[[C", test::kF3},       {esc + "[[D", test::kF4},
      {esc + "[[E", test::kF5},
      // Ctrl-Left and Ctrl-Right, Alt-N and Alt-P.
      {esc + "[1;5D", test::Ext(115)}, {esc + "[5D", test::Ext(115)}, {esc + "Od", test::Ext(115)},
      {esc + "[1;5C", test::Ext(116)}, {esc + "[5C", test::Ext(116)}, {esc + "Oc", test::Ext(116)},
      {esc + "n", test::Ext(49)},      {esc + "p", test::Ext(25)},
      // Backspace, Enter, Ctrl-C.
      {"\x7f", "\b"},                  {"\b", "\b"},                   {"\r", "\r"},
      {"\x03", "\x03"},
      // Modified forms are the key without its modifier.
      {esc + "[1;2A", test::kUp},      {esc + "[1;3D", test::kLeft},   {esc + "[5;5~", test::kPgUp},
      {esc + "[1;2P", test::kF1},      {esc + "[3;5~", test::kDel},
      // Unknown keys and terminals' answers are dropped whole.
      {esc + "[Z", ""},                {esc + "[18~", ""},             {esc + "[12;40R", ""},
      {esc + "[?1;2c", ""},            {esc + "[O", ""},               {esc + "Ox", ""},
      {esc + "[[Z", ""},               {"a" + esc + "[3;1Rb", "ab"},
      // A lone ESC, or ESC and a key that makes no sequence.
      {esc, "\x1b"},                   {esc + "x", "\x1bx"},          {esc + "[1;5", "\x1b[1;5"},
      {"a" + esc + "[Ab", "a" + test::kUp + "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(decoder, c.sent), c.got) << testing::PrintToString(c.sent);
  }
}

TEST(LocalKeyDecoderTest, UnfinishedSequenceWaitsUntilTheTimeIsOver) {
  const KeyDecoder decoder(LocalKeyTable());
  std::string keys;
  EXPECT_EQ(decoder.Decode("\x1b", false, keys), 0u);  // may still become a key
  EXPECT_EQ(decoder.Decode("\x1b[1;", false, keys), 0u);
  EXPECT_EQ(decoder.Decode("\x1b[12;4", false, keys), 0u);  // a terminal's answer, not yet whole
  EXPECT_EQ(decoder.Decode("\x1bO", false, keys), 0u);
  EXPECT_EQ(keys, "");
  EXPECT_EQ(decoder.Decode("\x1b", true, keys), 1u);  // the wait is over: Escape
  EXPECT_EQ(keys, "\x1b");
  keys.clear();
  // A sequence that cannot grow any more needs no wait.
  EXPECT_EQ(decoder.Decode("\x1b[A", false, keys), 3u);
  EXPECT_EQ(keys, test::kUp);
}

TEST(LocalKeyDecoderTest, TerminfoKeysJoinTheBuiltInForms) {
  LocalCaps::Strings strings;
  strings.keys = {{"\x1b[Q", PcKey(scan::kF6)}, {"\x1b[A", PcKey(scan::kDown)}};
  const KeyDecoder decoder = LocalCaps::FromStrings(strings).Decoder();
  EXPECT_EQ(DecodeAll(decoder, "\x1b[Q"), test::kF6);
  EXPECT_EQ(DecodeAll(decoder, "\x1b[A"), test::kUp);  // a built-in form is kept
}

LocalCaps::Strings Xterm(int colors) {
  LocalCaps::Strings s;
  s.cup = "\x1b[%i%p1%d;%p2%dH";
  s.clear = "\x1b[H\x1b[2J";
  s.el = "\x1b[K";
  s.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  s.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  s.bold = "\x1b[1m";
  s.sgr0 = "\x1b(B\x1b[m";
  s.op = "\x1b[39;49m";
  s.colors = colors;
  return s;
}

TEST(LocalCapsTest, ColoursThroughTheTerminalsCapabilities) {
  const LocalCaps sixteen = LocalCaps::FromStrings(Xterm(256));
  const LocalCaps eight = LocalCaps::FromStrings(Xterm(8));
  const std::string sgr0 = "\x1b(B\x1b[m";
  struct Case {
    uint8_t fg, bg;
    std::string withSixteen, withEight;
  } cases[] = {
      {2, 0, sgr0 + "\x1b[32m\x1b[40m", sgr0 + "\x1b[32m\x1b[40m"},
      {1, 3, sgr0 + "\x1b[34m\x1b[46m", sgr0 + "\x1b[34m\x1b[46m"},
      {15, 4, sgr0 + "\x1b[97m\x1b[41m", sgr0 + "\x1b[1m\x1b[37m\x1b[41m"},
      {9, 0, sgr0 + "\x1b[94m\x1b[40m", sgr0 + "\x1b[1m\x1b[34m\x1b[40m"},
      {14, 6, sgr0 + "\x1b[93m\x1b[43m", sgr0 + "\x1b[1m\x1b[33m\x1b[43m"},
      {7, 9, sgr0 + "\x1b[37m\x1b[104m", sgr0 + "\x1b[37m\x1b[44m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sixteen.Colors(c.fg, c.bg), c.withSixteen) << int(c.fg) << "/" << int(c.bg);
    EXPECT_EQ(eight.Colors(c.fg, c.bg), c.withEight) << int(c.fg) << "/" << int(c.bg);
  }
  EXPECT_EQ(sixteen.GotoXY(14, 24), "\x1b[24;14H");
  EXPECT_EQ(sixteen.ClearScreen(), "\x1b[H\x1b[2J");
  EXPECT_EQ(sixteen.ClearEol(), "\x1b[K");
  EXPECT_EQ(sixteen.Reset(), sgr0 + "\x1b[39;49m");
  // The terminal's own colours, which the exit screen is drawn in.
  EXPECT_EQ(sixteen.Colors(kvl::kTerminalDefaultColor, kvl::kTerminalDefaultColor), sixteen.Reset());
  EXPECT_EQ(eight.Colors(kvl::kTerminalDefaultColor, kvl::kTerminalDefaultColor), eight.Reset());
}

TEST(LocalCapsTest, PcOrderCapabilitiesAndPadding) {
  LocalCaps::Strings s;
  s.cup = "\x1b[%i%p1%d;%p2%dH$<5>";
  s.setf = "\x1b[3%p1%dm";  // setf takes the PC colour order itself
  s.setb = "\x1b[4%p1%dm";
  s.sgr0 = "\x1b[m$<2>";
  s.colors = 8;
  const LocalCaps caps = LocalCaps::FromStrings(s);
  EXPECT_EQ(caps.Colors(1, 4), "\x1b[m\x1b[31m\x1b[44m");
  EXPECT_EQ(caps.GotoXY(1, 1), "\x1b[1;1H");
}

TEST(LocalCapsTest, AMonochromeTerminalShowsBrightAsBold) {
  LocalCaps::Strings s;
  s.sgr0 = "\x1b[m";
  s.bold = "\x1b[1m";
  const LocalCaps caps = LocalCaps::FromStrings(s);
  EXPECT_EQ(caps.Colors(15, 4), "\x1b[m\x1b[1m");
  EXPECT_EQ(caps.Colors(7, 0), "\x1b[m");
}

// The real terminfo entries, set up without a terminal.
TEST(LocalCapsTest, FromTheTerminfoDatabase) {
  int fd = open("/dev/null", O_RDWR);
  int error = 0;
  if (setupterm("linux", fd, &error) != 0 || error != 1) {
    close(fd);
    GTEST_SKIP() << "no terminfo entry for linux";
  }
  const LocalCaps linuxConsole = LocalCaps::FromTerminfo();
  // Each entry set up here is freed again: setupterm does not free the one it
  // replaces.
  del_curterm(cur_term);
  KeyDecoder decoder = linuxConsole.Decoder();
  EXPECT_EQ(DecodeAll(decoder, "\x1b[[A"), test::kF1);
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1~"), test::kHome);
  EXPECT_EQ(linuxConsole.GotoXY(14, 24), "\x1b[24;14H");

  ASSERT_EQ(setupterm("xterm-256color", fd, &error), 0);
  const LocalCaps xterm = LocalCaps::FromTerminfo();
  del_curterm(cur_term);
  EXPECT_EQ(DecodeAll(xterm.Decoder(), "\x1bOA"), test::kUp);  // kcuu1, application mode
  EXPECT_EQ(DecodeAll(xterm.Decoder(), "\x1b[1;5C"), test::Ext(116));
  EXPECT_EQ(xterm.Colors(15, 4), "\x1b(B\x1b[m\x1b[97m\x1b[41m");
  EXPECT_TRUE(linuxConsole.DrawsFullScreen());
  EXPECT_TRUE(xterm.DrawsFullScreen());

  // A terminal that can only print lines cannot show the screen.
  if (setupterm("dumb", fd, &error) == 0 && error == 1) {
    EXPECT_FALSE(LocalCaps::FromTerminfo().DrawsFullScreen());
    del_curterm(cur_term);
  }
  close(fd);
}

// The full screen needs the cursor placed and the screen and lines cleared;
// colours are optional.
TEST(LocalCapsTest, AFullScreenNeedsCursorAndClearing) {
  EXPECT_TRUE(LocalCaps::FromStrings(Xterm(0)).DrawsFullScreen());
  for (std::string LocalCaps::Strings::*missing :
       {&LocalCaps::Strings::cup, &LocalCaps::Strings::clear, &LocalCaps::Strings::el}) {
    LocalCaps::Strings s = Xterm(256);
    s.*missing = "";
    EXPECT_FALSE(LocalCaps::FromStrings(s).DrawsFullScreen());
  }
}

}  // namespace
}  // namespace kvl
