// What a remote caller receives for the colour and cursor operations, byte
// for byte, and what the caller's terminal then shows.
#include <gtest/gtest.h>

#include "records/settings.h"
#include "support/screen.h"
#include "term/terminal.h"

namespace kvl {
namespace {

using test::RunWithKeys;

// The colour table lives in the global settings, so each test starts from the defaults and puts
// them back; a pair changed in one test would otherwise colour the next one's output.
class RemoteOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = Settings{}; }
  void TearDown() override { settings = Settings{}; }
};

// Gives only the bytes of one SetColor call, since the run has no keys and writes nothing else.
// Special keeps the new pair until the next call or TearDown.
std::string ColorBytes(uint8_t fg, uint8_t bg) {
  settings.Colors[Special] = {fg, bg};
  return RunWithKeys("", [] { SetColor(Special); });
}

// PC colours hold blue in bit 0 and red in bit 2, ANSI the other way round, so 1 and 4 swap, as do
// 3 and 6. A foreground of 8 or more is bold plus its low three bits: 11 is 8 + 3, which gives
// bold and 36.
TEST_F(RemoteOutputTest, ColourPairsGoOutAsResetBoldAndAnsiCodes) {
  struct Case {
    uint8_t fg, bg;
    const char* bytes;
  } cases[] = {
      {2, 0, "\x1b[0m\x1b[32;40m"},               // Normal's default
      {15, 4, "\x1b[0m\x1b[1m\x1b[37;41m"},       // Error's default
      {9, 0, "\x1b[0m\x1b[1m\x1b[34;40m"},        // light blue on black
      {0, 3, "\x1b[0m\x1b[30;46m"},               // Border's default
      {1, 6, "\x1b[0m\x1b[34;43m"},               // 1/4 and 3/6 swap
      {4, 1, "\x1b[0m\x1b[31;44m"},
      {6, 5, "\x1b[0m\x1b[33;45m"},
      {11, 7, "\x1b[0m\x1b[1m\x1b[36;47m"},       // 11 and 14 swap
      {12, 2, "\x1b[0m\x1b[1m\x1b[31;42m"},       // 9 and 12 swap
      {14, 0, "\x1b[0m\x1b[1m\x1b[33;40m"},
      {8, 0, "\x1b[0m\x1b[1m\x1b[30;40m"},
      {7, 9, "\x1b[0m\x1b[37;49m"},               // background above 7 unchanged
      {7, 12, "\x1b[0m\x1b[37;52m"},
      {255, 0, ""},                               // fg 255: nothing at all
      {255, 255, ""},
      {255, 4, ""},
      {254, 254, "\x1b[0m"},                     // the terminal's own colours
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorBytes(c.fg, c.bg), c.bytes) << "fg " << int(c.fg) << " bg " << int(c.bg);
  }
}

TEST_F(RemoteOutputTest, ColourSwitchedOffSendsNoColourSequenceForAnyRole) {
  for (ColorPair& pair : settings.Colors) pair = {255, 255};
  std::string out = RunWithKeys("", [] {
    for (int role = Normal; role <= Error; ++role) SetColor(static_cast<ColorRole>(role));
    DrawTitleBar();
  });
  // Searching for a bare "m" works because the title has no small m and the cursor and clear
  // sequences end in H and K.
  EXPECT_EQ(out.find("m"), std::string::npos) << out;
  EXPECT_EQ(out, "\x1b[1;1H\x1b[K\x1b[1;16HKARVEL Utility  Version 5.10");
}

// GotoXY takes the column first, the sequence sends the row first: (14, 24) goes out as 24;14H.
TEST_F(RemoteOutputTest, CursorAndClearSequences) {
  std::string out = RunWithKeys("", [] {
    GotoXY(14, 24);
    GotoXY(1, 1);
    GotoXY(80, 25);
    ClearScreen();
    ClearEol();
  });
  EXPECT_EQ(out, "\x1b[24;14H\x1b[1;1H\x1b[25;80H\x1b[2J\x1b[K");
}

// The second argument of WriteInt is a least width, filled with spaces on the left: 42 in 5 gets
// three, 123456 in 3 is not cut, and the minus sign counts. The final "-57" is -5 followed by 7.
TEST_F(RemoteOutputTest, TextWritesNumbersAndLineEnds) {
  std::string out = RunWithKeys("", [] {
    Write("A\xc9");
    WriteBackspaces();
    WriteBell();
    WriteInt(42, 5);
    WriteInt(123456, 3);
    WriteInt(-5, 3);
    WriteInt(7);
    WriteLn();
  });
  EXPECT_EQ(out, "A\xc9\b\a   42123456 -57\r\n");
}

TEST_F(RemoteOutputTest, TitleBarBytesAndScreen) {
  std::string out = RunWithKeys("", [] { DrawTitleBar(); });
  EXPECT_EQ(out,
            "\x1b[1;1H\x1b[0m\x1b[30;46m\x1b[K\x1b[1;16HKARVEL Utility  Version 5.10"
            "\x1b[0m\x1b[32;40m");

  test::VtScreen screen;
  screen.Feed(out);
  EXPECT_EQ(screen.RowTrimmed(1), "               KARVEL Utility  Version 5.10");
  // The text covers columns 16 to 43 only; the rest is cyan because the clear comes after the
  // colour is set.
  for (int col : {1, 15, 16, 44, 80}) {
    test::Cell cell = screen.At(col, 1);
    EXPECT_EQ(cell.bg, 6) << "col " << col;  // cyan, the whole row
    EXPECT_EQ(cell.fg, 0) << "col " << col;
  }
  // The cursor stands after "5.10" with the Normal colours selected.
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 44);
  // A printed character shows which colours are in force, which the cursor alone cannot.
  screen.Feed("x");
  test::Cell after = screen.At(44, 1);
  EXPECT_EQ(after.ch, 'x');
  EXPECT_EQ(after.fg, 2);
  EXPECT_EQ(after.bg, 0);
  EXPECT_FALSE(after.bold);
}

TEST_F(RemoteOutputTest, EveryPcColourShowsAsItsAnsiColourOnTheCallersScreen) {
  // Backgrounds stop at 7, as ANSI codes 40 to 47 cover just eight.
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      settings.Colors[Normal] = {static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)};
      test::VtScreen screen;
      screen.Feed(RunWithKeys("", [] {
        GotoXY(10, 5);
        SetColor(Normal);
        Write("X");
      }));
      test::Cell cell = screen.At(10, 5);
      ASSERT_EQ(cell.ch, 'X');
      EXPECT_EQ(cell.fg, test::AnsiOfPc(fg)) << fg << "/" << bg;
      EXPECT_EQ(cell.bg, test::AnsiOfPc(bg)) << fg << "/" << bg;
      EXPECT_EQ(cell.bold, test::BoldOfPc(fg)) << fg << "/" << bg;
    }
  }
}

// 0x9b is also the 8-bit form of ESC [, so the screen must take it as a character: four bytes fill
// four cells and leave the cursor in column 5.
TEST_F(RemoteOutputTest, Cp437BytesReachTheCallerUnchanged) {
  std::string out = RunWithKeys("", [] { Write("\xc9\xcd\x9b\xbb"); });
  EXPECT_EQ(out, "\xc9\xcd\x9b\xbb");
  test::VtScreen screen;
  screen.Feed(out);
  EXPECT_EQ(screen.RowTrimmed(1), "\xc9\xcd\x9b\xbb");
  EXPECT_EQ(screen.CursorCol(), 5);
}

}  // namespace
}  // namespace kvl
