// Two areas of one tree, for the tests of the commands that carry entries
// from one area to another: area 1 C:\FILES\ONE, the one edited, and area 2
// C:\FILES\TWO, each with its directory; a test fills further slots itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/area_table.h"
#include "records/settings.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl::test {

inline constexpr int kOne = 1, kTwo = 2;

inline std::unique_ptr<AreaRecord> MakeArea(const char* parent, const char* name) {
  auto area = std::make_unique<AreaRecord>();
  area->ParentPath = parent;
  area->DirName = name;
  area->AreaDescription = name;
  return area;
}

class TwoAreasTest : public ::testing::Test {
 protected:
  // withDriveD: the tree has a drive D too. lastSlot: the area table's last
  // slot.
  TwoAreasTest(bool withDriveD, int lastSlot) : withDriveD_(withDriveD), lastSlot_(lastSlot) {}

  void SetUp() override {
    settings = Settings{};
    bbs = std::make_unique<TempBbs>(withDriveD_);
    bbs->MakeDir("FILES/ONE");
    bbs->MakeDir("FILES/TWO");
    areas.Reset(lastSlot_);
    areas.Slots[kOne] = MakeArea("C:\\FILES\\", "ONE");
    areas.Slots[kTwo] = MakeArea("C:\\FILES\\", "TWO");
  }
  void TearDown() override {
    bbs.reset();
    settings = Settings{};
  }

  static std::string One(const std::string& name) { return "FILES/ONE/" + name; }
  static std::string Two(const std::string& name) { return "FILES/TWO/" + name; }

  // Area 1 as loaded from disk, into a listing of `capacity` entries.
  void LoadOne(int capacity) {
    listing = std::make_unique<AreaListing>(capacity);
    listing->AreaNumber = kOne;
    int result = -1;
    LoadArea(*listing, "C:\\FILES\\ONE", result);
    ASSERT_EQ(result, 0);
  }

  std::unique_ptr<TempBbs> bbs;
  AreaTable areas;
  std::unique_ptr<AreaListing> listing;
  std::string output;  // what the last run wrote to the screen
  VtScreen screen;
  bool redrawn = false;

 private:
  bool withDriveD_;
  int lastSlot_;
};

}  // namespace kvl::test
