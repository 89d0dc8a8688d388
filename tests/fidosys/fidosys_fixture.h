// What the start-up tests share: a terminal that keeps every line written
// (with the colours of its characters) and an 80x25 screen for positioned
// output, and a fixture with a fresh BBS tree, default settings, no KVLOPT
// and that terminal installed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/settings.h"
#include "fidosys/area_table.h"
#include "platform/environment.h"
#include "platform/io_result.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {

struct Shown {
  char ch = ' ';
  int fg = -1;
  int bg = -1;
};

class TranscriptTerminal : public Terminal {
 public:
  explicit TranscriptTerminal(std::string keys = {}) : keys_(std::move(keys)) { lines_.emplace_back(); }

  void Write(std::string_view bytes) override {
    for (char c : bytes) {
      if (c == '\r') {
        col_ = 1;
      } else if (c == '\n') {
        lines_.emplace_back();
        if (row_ < 25) ++row_;
      } else {
        lines_.back().push_back(Shown{c, fg_, bg_});
        if (col_ <= 80) screen_[row_ - 1][col_ - 1] = Shown{c, fg_, bg_};
        ++col_;
      }
    }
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
    for (auto& row : screen_) row.fill(Shown{' ', fg_, bg_});
    col_ = row_ = 1;
  }
  void ClearEol() override {
    for (int c = col_; c <= 80; ++c) screen_[row_ - 1][c - 1] = Shown{' ', fg_, bg_};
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
  const std::vector<Shown>& LineCells(std::size_t i) const { return lines_.at(i); }
  // Screen row 1..25 without trailing blanks.
  std::string Row(int row) const {
    std::string text;
    for (const Shown& cell : screen_[row - 1]) text += cell.ch;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  Shown At(int col, int row) const { return screen_[row - 1][col - 1]; }
  int Col() const { return col_; }
  int RowNow() const { return row_; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  int KeyWaits() const { return keyWaits_; }
  // What stood on the cursor's line when a key was last waited for.
  const std::string& LineAtKeyWait() const { return lineAtKeyWait_; }
  int ColorChanges() const { return colorChanges_; }

 private:
  static std::string TextOf(const std::vector<Shown>& line) {
    std::string text;
    for (const Shown& cell : line) text += cell.ch;
    return text;
  }
  std::vector<std::vector<Shown>> lines_;
  std::array<std::array<Shown, 80>, 25> screen_{};
  int col_ = 1, row_ = 1, fg_ = -1, bg_ = -1;
  std::string keys_;
  std::size_t pos_ = 0;
  int keyWaits_ = 0;
  std::string lineAtKeyWait_;
  int colorChanges_ = 0;
};

class FidosysTest : public ::testing::Test {
 protected:
  explicit FidosysTest(bool withDriveD = false) : bbs_(withDriveD) {
    settings = Settings{};
    unsetenv("KVLOPT");
    dos::SetParameters(std::vector<std::string>{});
    dos::TakeIoResult();
    auto screen = std::make_unique<TranscriptTerminal>();
    screen_ = screen.get();
    previous_ = SwapTerminal(std::move(screen));
  }
  ~FidosysTest() override {
    SwapTerminal(std::move(previous_));
    settings = Settings{};
    dos::SetParameters(std::vector<std::string>{});
  }

  // The lines written so far.
  std::vector<std::string> Lines() const { return screen_->Lines(); }
  // True when every character of line i was written in the colours of role.
  bool LineInColor(std::size_t i, ColorRole role) const {
    const ColorPair pair = settings.Colors[role];
    for (const Shown& cell : screen_->LineCells(i)) {
      if (cell.fg != pair.fg || cell.bg != pair.bg) return false;
    }
    return !screen_->LineCells(i).empty();
  }
  const AreaRecord& Slot(const AreaTable& areas, int n) const {
    static const AreaRecord kNone{};
    const AreaRecord* record = areas.Area(n);
    EXPECT_NE(record, nullptr) << "slot " << n << " is empty";
    return record != nullptr ? *record : kNone;
  }
  // Slot numbers that hold an area.
  static std::vector<int> TakenSlots(const AreaTable& areas) {
    std::vector<int> taken;
    for (int n = 0; n <= areas.LastArea; ++n) {
      if (areas.HasArea(n)) taken.push_back(n);
    }
    return taken;
  }

  TempBbs bbs_;
  TranscriptTerminal* screen_ = nullptr;
  std::unique_ptr<Terminal> previous_;
};

}  // namespace kvl::test
