// What the store tests share: a fixture with a fresh BBS tree on drive C,
// default settings and a recording terminal installed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/settings.h"
#include "platform/dos_time.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/recording_terminal.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {


// Colours of a role under the default settings.
inline RecordedCell ColorsOf(ColorRole role) {
  const ColorPair pair = Settings{}.Colors[role];
  return RecordedCell{' ', pair.fg, pair.bg};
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
    auto screen = std::make_unique<RecordingTerminal>(std::move(keys));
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
    const RecordedCell expected = ColorsOf(role);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const RecordedCell cell = screen_->At(static_cast<int>(i) + 1, row);
      EXPECT_EQ(cell.fg, expected.fg) << "column " << i + 1;
      EXPECT_EQ(cell.bg, expected.bg) << "column " << i + 1;
    }
  }

  TempBbs bbs_;
  RecordingTerminal* screen_ = nullptr;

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

// A terminal whose first awaited key comes only after act has run: another
// program (the BBS's upload processor, say) doing its work while a message
// waits for the operator.
class ActingAtTheKey : public RecordingTerminal {
 public:
  explicit ActingAtTheKey(std::function<void()> act) : act_(std::move(act)) {}
  uint8_t GetKey() override {
    if (act_) std::exchange(act_, nullptr)();
    return RecordingTerminal::GetKey();
  }

 private:
  std::function<void()> act_;
};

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
