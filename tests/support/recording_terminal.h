// A terminal for tests that keeps what the program shows: every line written
// (with the colours of its characters), an 80x25 screen for positioned
// output, every byte, and the key waits. Keys come from a script; when it
// runs out every key is Escape.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "term/terminal.h"

namespace kvl::test {

struct RecordedCell {
  char ch = ' ';
  int fg = -1;
  int bg = -1;
};

class RecordingTerminal : public Terminal {
 public:
  explicit RecordingTerminal(std::string keys = {}) : keys_(std::move(keys)) { lines_.emplace_back(); }

  void Write(std::string_view bytes) override {
    if (echo_) std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    for (char c : bytes) WriteByte(c);
  }
  void SetColors(uint8_t fg, uint8_t bg) override {
    fg_ = fg;
    bg_ = bg;
    ++colorChanges_;
  }
  void GotoXY(int col, int row) override {
    col_ = col;
    row_ = row;
  }
  void ClearScreen() override {
    for (auto& row : cells_) row.fill(RecordedCell{' ', fg_, bg_});
    col_ = row_ = 1;
  }
  void ClearEol() override {
    for (int c = col_; c <= 80; ++c) cells_[row_ - 1][c - 1] = RecordedCell{' ', fg_, bg_};
  }
  uint8_t GetKey() override {
    ++keyWaits_;
    lineAtKeyWait_ = TextOf(lines_.back());
    return pos_ < keys_.size() ? static_cast<uint8_t>(keys_[pos_++]) : 27;
  }
  bool KeyWaiting() override { return pos_ < keys_.size(); }
  void Flush() override {}

  // Every line written, the last (unfinished) one included when not empty.
  std::vector<std::string> Lines() const {
    std::vector<std::string> texts;
    for (const auto& line : lines_) texts.push_back(TextOf(line));
    if (!texts.empty() && texts.back().empty()) texts.pop_back();
    return texts;
  }
  // The characters of line i (from 0) with their colours.
  const std::vector<RecordedCell>& LineCells(std::size_t i) const { return lines_.at(i); }
  // Screen row 1..25 without trailing blanks.
  std::string Row(int row) const {
    std::string text = FullRow(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Screen row 1..25 with its trailing blanks, all 80 columns.
  std::string FullRow(int row) const {
    std::string text;
    for (const RecordedCell& cell : cells_[row - 1]) text += cell.ch;
    return text;
  }
  RecordedCell At(int col, int row) const { return cells_[row - 1][col - 1]; }
  int Col() const { return col_; }
  int RowNow() const { return row_; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  int KeyWaits() const { return keyWaits_; }
  // What stood on the cursor's line when a key was last waited for.
  const std::string& LineAtKeyWait() const { return lineAtKeyWait_; }
  int ColorChanges() const { return colorChanges_; }
  const std::string& Written() const { return written_; }
  // Also copies every byte written to standard error (for death tests).
  void EchoToStderr() { echo_ = true; }

 private:
  void WriteByte(char c) {
    written_ += c;
    if (c == '\r') {
      col_ = 1;
    } else if (c == '\n') {
      lines_.emplace_back();
      if (row_ < 25) ++row_;
    } else if (c == '\b') {
      if (col_ > 1) --col_;
    } else {
      lines_.back().push_back(RecordedCell{c, fg_, bg_});
      if (col_ > 80) {
        col_ = 1;
        if (row_ < 25) ++row_;
      }
      cells_[row_ - 1][col_ - 1] = RecordedCell{c, fg_, bg_};
      ++col_;
    }
  }
  static std::string TextOf(const std::vector<RecordedCell>& line) {
    std::string text;
    for (const RecordedCell& cell : line) text += cell.ch;
    return text;
  }

  std::vector<std::vector<RecordedCell>> lines_;
  std::array<std::array<RecordedCell, 80>, 25> cells_{};
  int col_ = 1, row_ = 1, fg_ = -1, bg_ = -1;
  std::string keys_;
  std::size_t pos_ = 0;
  int keyWaits_ = 0;
  std::string lineAtKeyWait_;
  int colorChanges_ = 0;
  std::string written_;
  bool echo_ = false;
};

}  // namespace kvl::test
