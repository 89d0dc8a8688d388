// The screen image: cells and their colours, the cursor, and drawing it all
// again.
#include "term/screen_image.h"

#include <algorithm>

#include "term/terminal.h"

namespace kvl {
namespace {

constexpr char kEscape = 27;
// A colour sequence written within a text longer than this is no colour
// sequence the program passes on; it is dropped from the image.
constexpr std::size_t kLongestSequence = 32;

}  // namespace

ScreenImage::ScreenImage() : cells_(static_cast<std::size_t>(kCols * kRows)), looks_(1) {}

uint16_t ScreenImage::CurrentLook() {
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    if (looks_[i] == current_) return static_cast<uint16_t>(i);
  }
  // So many different looks would mean text colours without end: the oldest
  // cells keep theirs, new ones take the plain colour pair.
  if (looks_.size() >= 0xFFFF) return 0;
  looks_.push_back(current_);
  return static_cast<uint16_t>(looks_.size() - 1);
}

void ScreenImage::Write(std::string_view bytes) {
  for (char c : bytes) {
    if (!sequence_.empty()) {
      sequence_ += c;
      const unsigned char byte = static_cast<unsigned char>(c);
      const bool ended = sequence_.size() > 2 && byte >= 0x40 && byte <= 0x7E;
      if (sequence_.size() == 2 && c != '[') {
        sequence_.clear();  // ESC and one byte: nothing the image keeps
      } else if (ended) {
        if (c == 'm') current_.textColors += sequence_;
        sequence_.clear();
      } else if (sequence_.size() > kLongestSequence) {
        sequence_.clear();
      }
      continue;
    }
    switch (c) {
      case kEscape:
        sequence_ = c;
        break;
      case '\r':
        col_ = 1;
        break;
      case '\n':
        LineFeed();
        break;
      case '\b':
        col_ = std::max(1, std::min(col_, kCols) - 1);
        break;
      case '\t':
        col_ = std::min(kCols, (col_ - 1) / 8 * 8 + 9);
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) Put(c);
        break;
    }
  }
}

void ScreenImage::Put(char c) {
  if (col_ > kCols) {
    col_ = 1;
    LineFeed();
  }
  Cell& cell = At(col_, row_);
  cell.ch = c;
  cell.look = CurrentLook();
  ++col_;
}

void ScreenImage::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // At the last row the screen scrolls up.
  std::move(cells_.begin() + kCols, cells_.end(), cells_.begin());
  Blank(kRows, 1);
}

void ScreenImage::Blank(int row, int fromCol) {
  const uint16_t look = CurrentLook();
  for (int col = fromCol; col <= kCols; ++col) At(col, row) = Cell{' ', look};
}

void ScreenImage::SetColors(uint8_t fg, uint8_t bg) {
  current_.set = true;
  current_.fg = fg;
  current_.bg = bg;
  current_.textColors.clear();
}

void ScreenImage::GotoXY(int col, int row) {
  col_ = std::clamp(col, 1, kCols);
  row_ = std::clamp(row, 1, kRows);
}

void ScreenImage::ClearScreen() {
  for (int row = 1; row <= kRows; ++row) Blank(row, 1);
  col_ = row_ = 1;
}

void ScreenImage::ClearEol() {
  if (col_ <= kCols) Blank(row_, col_);
}

void ScreenImage::Repaint(Terminal& terminal) const {
  int shown = -1;
  auto show = [&](int index) {
    if (index == shown) return;
    const Look& look = looks_[static_cast<std::size_t>(index)];
    if (look.set) terminal.SetColors(look.fg, look.bg);
    if (!look.textColors.empty()) terminal.Write(look.textColors);
    shown = index;
  };
  for (int row = 1; row <= kRows; ++row) {
    terminal.GotoXY(1, row);
    std::string run;
    for (int col = 1; col <= kCols; ++col) {
      const Cell& cell = At(col, row);
      if (cell.look != shown && !run.empty()) {
        terminal.Write(run);
        run.clear();
      }
      show(cell.look);
      run += cell.ch;
    }
    terminal.Write(run);
  }
  // The colours and the cursor as they were, for what comes next.
  Look now = current_;
  if (now.set) terminal.SetColors(now.fg, now.bg);
  if (!now.textColors.empty()) terminal.Write(now.textColors);
  terminal.GotoXY(std::min(col_, kCols), row_);
  terminal.Flush();
}

std::string ScreenImage::Row(int row) const {
  std::string text;
  for (int col = 1; col <= kCols; ++col) text += At(col, row).ch;
  return text;
}

}  // namespace kvl
