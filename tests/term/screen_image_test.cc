// The screen drawn again from its image: Ctrl-L at a key wait brings back a
// screen that something else has spoilt, cell for cell, in its colours, with
// the cursor where it was; the key itself never reaches the program.
#include "term/screen_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "support/screen.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl::test {
namespace {

// Everything the descriptor holds now (it is non-blocking).
std::string Drain(int fd) {
  std::string bytes;
  char buffer[8192];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// A screen with all the image has to follow: colours, a colour code inside a
// text, a wrapped line, a backspace, a cleared rest of a line, the last row.
void DrawAScreen(Terminal& terminal) {
  terminal.SetColors(2, 0);
  terminal.ClearScreen();
  terminal.GotoXY(1, 1);
  terminal.SetColors(0, 3);
  terminal.ClearEol();
  terminal.GotoXY(16, 1);
  terminal.Write("KARVEL Utility  Version 5.10");
  terminal.SetColors(3, 0);
  terminal.GotoXY(3, 3);
  terminal.Write("1= UPLOADS  \x1b[1;31mred\x1b[0m words\r\n");
  terminal.Write(std::string(85, 'w'));  // runs on into row 5
  terminal.GotoXY(1, 10);
  terminal.Write("typo\b\bpe and more text");
  terminal.GotoXY(10, 10);
  terminal.ClearEol();
  terminal.SetColors(15, 4);
  terminal.GotoXY(1, 25);
  terminal.Write("bottom row");
  terminal.GotoXY(70, 22);
}

TEST(ScreenImageTest, CtrlLDrawsASpoiltScreenAgainAndGoesOnWaiting) {
  int keys[2], out[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  ASSERT_EQ(write(keys[1], "\x0cX", 2), 2);
  std::string drawn, redrawn;
  {
    auto terminal = MakeRemoteTerminal(keys[0], out[1]);
    DrawAScreen(*terminal);
    terminal->Flush();
    drawn = Drain(out[0]);
    EXPECT_EQ(terminal->GetKey(), 'X');  // Ctrl-L went to the screen, not here
    redrawn = Drain(out[0]);
  }
  for (int fd : {keys[0], keys[1], out[0], out[1]}) close(fd);
  ASSERT_FALSE(redrawn.empty());

  VtScreen original;
  original.Feed(drawn);
  VtScreen spoilt;
  spoilt.Feed(drawn);
  spoilt.Feed("\x1b[0m\x1b[2J\x1b[1;1Hline noise \x1b[44m all over\x1b[12;5Hthe screen");
  spoilt.Feed(redrawn);
  EXPECT_EQ(spoilt.Dump(), original.Dump());
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell a = original.At(col, row), b = spoilt.At(col, row);
      ASSERT_TRUE(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold)
          << "cell " << col << "," << row;
    }
  }
  EXPECT_EQ(original.RowTrimmed(5), "wwwww");
  EXPECT_EQ(original.RowTrimmed(10), "type and");
  EXPECT_EQ(spoilt.At(15, 3).fg, 1);  // the colour code inside the text: red
  EXPECT_TRUE(spoilt.At(15, 3).bold);
  // What is written next comes out in the colours set last, where the cursor was.
  EXPECT_EQ(spoilt.CursorCol(), 70);
  EXPECT_EQ(spoilt.CursorRow(), 22);
}

TEST(ScreenImageTest, LinesScrollAtTheBottomAndNoColourIsSetWhenColoursAreOff) {
  ScreenImage image;
  image.GotoXY(1, 24);
  image.Write("row 24\r\nrow 25\r\nafter the scroll");
  EXPECT_EQ(image.Row(23).substr(0, 6), "row 24");
  EXPECT_EQ(image.Row(24).substr(0, 6), "row 25");
  EXPECT_EQ(image.Row(25).substr(0, 16), "after the scroll");

  // Drawn again with colours never set (USE COLOR = F): not one colour
  // operation, only the cells and the cursor.
  struct Counting : Terminal {
    int colours = 0;
    std::string text;
    void Write(std::string_view bytes) override { text += bytes; }
    void SetColors(uint8_t, uint8_t) override { ++colours; }
    void GotoXY(int, int) override {}
    void ClearScreen() override {}
    void ClearEol() override {}
    uint8_t GetKey() override { return 27; }
    bool KeyWaiting() override { return false; }
    void Flush() override {}
  } counting;
  image.Repaint(counting);
  EXPECT_EQ(counting.colours, 0);
  EXPECT_EQ(counting.text.size(), 80u * 25u);
}

}  // namespace
}  // namespace kvl::test
