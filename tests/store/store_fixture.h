// What the store tests share: a recording 80x25 terminal that keeps each
// cell's character and colours, and a fixture with a fresh BBS tree on drive C,
// default settings and that terminal installed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/settings.h"
#include "platform/dos_time.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {

struct GridCell {
  char ch = ' ';
  int fg = -1;
  int bg = -1;
};

// Keeps what the program shows: characters with the colours they were
// written in, the cursor and the current colours. Keys come from a script;
// when it runs out every key is Escape.
class GridTerminal : public Terminal {
 public:
  explicit GridTerminal(std::string keys = {}) : keys_(std::move(keys)) {}

  void Write(std::string_view bytes) override {
    if (echo_) std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    for (char c : bytes) {
      written_ += c;
      if (c == '\r') {
        col_ = 1;
      } else if (c == '\n') {
        if (row_ < 25) ++row_;
      } else if (c == '\b') {
        if (col_ > 1) --col_;
      } else {
        if (col_ > 80) {
          col_ = 1;
          if (row_ < 25) ++row_;
        }
        cells_[row_ - 1][col_ - 1] = GridCell{c, fg_, bg_};
        ++col_;
      }
    }
  }
  void SetColors(uint8_t fg, uint8_t bg) override {
    fg_ = fg;
    bg_ = bg;
  }
  void GotoXY(int col, int row) override {
    col_ = col;
    row_ = row;
  }
  void ClearScreen() override {
    for (auto& row : cells_) row.fill(GridCell{' ', fg_, bg_});
    col_ = row_ = 1;
  }
  void ClearEol() override {
    for (int c = col_; c <= 80; ++c) cells_[row_ - 1][c - 1] = GridCell{' ', fg_, bg_};
  }
  uint8_t GetKey() override {
    ++keyWaits_;
    return pos_ < keys_.size() ? static_cast<uint8_t>(keys_[pos_++]) : 27;
  }
  bool KeyWaiting() override { return pos_ < keys_.size(); }
  void Flush() override {}

  // Row 1..25 without trailing blanks.
  std::string Row(int row) const {
    std::string text;
    for (const GridCell& cell : cells_[row - 1]) text += cell.ch;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Row 1..25 with its trailing blanks, all 80 columns.
  std::string FullRow(int row) const {
    std::string text;
    for (const GridCell& cell : cells_[row - 1]) text += cell.ch;
    return text;
  }
  GridCell At(int col, int row) const { return cells_[row - 1][col - 1]; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  int Col() const { return col_; }
  int RowNow() const { return row_; }
  int KeyWaits() const { return keyWaits_; }
  const std::string& Written() const { return written_; }
  // Also copies every byte written to standard error (for death tests).
  void EchoToStderr() { echo_ = true; }

 private:
  std::array<std::array<GridCell, 80>, 25> cells_{};
  int col_ = 1, row_ = 1, fg_ = -1, bg_ = -1;
  std::string keys_;
  std::size_t pos_ = 0;
  int keyWaits_ = 0;
  std::string written_;
  bool echo_ = false;
};

// Colours of a role under the default settings.
inline GridCell ColorsOf(ColorRole role) {
  const ColorPair pair = Settings{}.Colors[role];
  return GridCell{' ', pair.fg, pair.bg};
}

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    settings = Settings{};
    dos::SetClock({});
    InstallScreen();
  }
  ~StoreTest() override {
    SwapTerminal(std::move(previous_));
    settings = Settings{};
  }

  // A fresh screen, with the keys a test types.
  void InstallScreen(std::string keys = {}) {
    auto screen = std::make_unique<GridTerminal>(std::move(keys));
    screen_ = screen.get();
    std::unique_ptr<Terminal> replaced = SwapTerminal(std::move(screen));
    if (!previous_) previous_ = std::move(replaced);
  }

  // Loads a DOS folder into a new listing of MAX FBBS ENTRIES slots.
  std::unique_ptr<AreaListing> Load(const std::string& folder, int& result) {
    auto listing = std::make_unique<AreaListing>(settings.MaxFbbsEntries);
    LoadArea(*listing, folder, result);
    return listing;
  }

  // The names of a host directory's entries, as stored on disk.
  std::set<std::string> NamesIn(const std::string& relative) const;

  // Expects text on a row, written in the colours of role.
  void ExpectMessage(int row, const std::string& text, ColorRole role) const {
    EXPECT_EQ(screen_->Row(row), text.substr(0, text.find_last_not_of(' ') + 1));
    const GridCell expected = ColorsOf(role);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const GridCell cell = screen_->At(static_cast<int>(i) + 1, row);
      EXPECT_EQ(cell.fg, expected.fg) << "column " << i + 1;
      EXPECT_EQ(cell.bg, expected.bg) << "column " << i + 1;
    }
  }

  TempBbs bbs_;
  GridTerminal* screen_ = nullptr;

 private:
  std::unique_ptr<Terminal> previous_;
};

inline std::set<std::string> StoreTest::NamesIn(const std::string& relative) const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(bbs_.Host(relative))) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A packed DOS date and time.
inline uint32_t DosDate(int year, int month, int day, int hour = 12, int minute = 0) {
  dos::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return dos::PackDosTime(t);
}

// Builds a listing by hand: kinds and fields as the loader would leave them.
inline FileEntry& AddEntry(AreaListing& listing, EntryKind kind, std::string_view nameOrText,
                           std::string_view description = {}) {
  auto entry = std::make_unique<FileEntry>();
  entry->Kind = kind;
  if (kind == EntryKind::Comment) {
    entry->Text = nameOrText;
  } else {
    entry->Name = nameOrText;
    entry->Description = description;
  }
  FileEntry& added = *entry;
  listing.Slots[++listing.Count] = std::move(entry);
  return added;
}

}  // namespace kvl::test
