// What the 80x25 screen shows, kept from the operations that drew it, so that
// the whole screen can be drawn again at a key wait (Ctrl-L, a resized local
// terminal) whatever screen or prompt is on it. Output still streams: the
// image only follows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

class Terminal;

class ScreenImage {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  ScreenImage();

  // The operations of a terminal, as they change the screen: text (CR, LF,
  // backspace and tab move the cursor, other control bytes show nothing,
  // colour sequences in the text colour what follows), colours, the cursor,
  // clearing.
  void Write(std::string_view bytes);
  void SetColors(uint8_t fg, uint8_t bg);
  void GotoXY(int col, int row);
  void ClearScreen();
  void ClearEol();

  // Draws every cell on the terminal again, in its colours, then puts the
  // cursor and the current colours back. A screen whose colours were never
  // set (colours off) is drawn without a single colour operation.
  void Repaint(Terminal& terminal) const;

  // Row r (1 to 25) as text, for tests.
  std::string Row(int row) const;

 private:
  // The colours a cell was drawn in: the last colour pair set (if any) and
  // the colour sequences the text held after it.
  struct Look {
    bool set = false;
    uint8_t fg = 0;
    uint8_t bg = 0;
    std::string textColors;
    bool operator==(const Look&) const = default;
  };
  struct Cell {
    char ch = ' ';
    uint16_t look = 0;  // index into looks_
  };

  uint16_t CurrentLook();
  void Put(char c);
  void LineFeed();
  void Blank(int row, int fromCol);
  Cell& At(int col, int row) { return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)]; }
  const Cell& At(int col, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)];
  }

  std::vector<Cell> cells_;
  std::vector<Look> looks_;  // every look seen; 0 is "never set"
  Look current_;
  int col_ = 1;  // 81: the cursor waits after the last column
  int row_ = 1;
  std::string sequence_;  // an escape sequence being read from the text
};

}  // namespace kvl
