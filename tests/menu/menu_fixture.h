// Shared set-up of the menu tests: a fresh tree on drive C, default settings,
// an area table made in code, and the menu run on scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/settings.h"
#include "records/area_table.h"
#include "menu/area_menu.h"
#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl::test {

struct MenuResult {
  int area = -2;
  std::string statement = "unset";
  bool quit = false;
  int error = -1;
};

class MenuTest : public ::testing::Test {
 protected:
  explicit MenuTest(bool withDriveD = false) : bbs_(withDriveD) { settings = Settings{}; }
  ~MenuTest() override { settings = Settings{}; }

  // Puts an area in slot n; its directory is made under the tree.
  AreaRecord& AddArea(int n, const std::string& parent, const std::string& name,
                      const std::string& description = "", bool temp = false) {
    if (n > areas_.LastArea) {
      areas_.LastArea = n;
      areas_.Slots.resize(n + 1);
    }
    auto record = std::make_unique<AreaRecord>();
    record->ParentPath = parent;
    record->DirName = name;
    record->AreaDescription = description;
    record->IsTemp = temp;
    areas_.Slots[n] = std::move(record);
    return *areas_.Slots[n];
  }

  // Runs AreaMenu on the keys; the screen shows what the caller saw.
  MenuResult RunMenu(const std::string& keys) {
    MenuResult result;
    screen_.Feed(RunWithKeys(keys, [&] {
      AreaMenu(areas_, result.area, result.statement, result.quit, result.error);
    }));
    return result;
  }

  TempBbs bbs_;
  AreaTable areas_;
  VtScreen screen_;
};

}  // namespace kvl::test
