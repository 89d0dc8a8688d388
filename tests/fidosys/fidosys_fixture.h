// What the start-up tests share: a fixture with a fresh BBS tree, default
// settings, no KVLOPT and a recording terminal installed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/settings.h"
#include "records/area_table.h"
#include "platform/environment.h"
#include "platform/io_result.h"
#include "support/recording_terminal.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {

class FidosysTest : public ::testing::Test {
 protected:
  explicit FidosysTest(bool withDriveD = false) : bbs_(withDriveD) {
    settings = Settings{};
    unsetenv("KVLOPT");
    dos::SetParameters(std::vector<std::string>{});
    dos::TakeIoResult();
    auto screen = std::make_unique<RecordingTerminal>();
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
    for (const RecordedCell& cell : screen_->LineCells(i)) {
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
  RecordingTerminal* screen_ = nullptr;
  std::unique_ptr<Terminal> previous_;
};

}  // namespace kvl::test
