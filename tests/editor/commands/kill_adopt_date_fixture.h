// Test fixture of Kill, Adopt/Abandon and the dating commands: the editor
// fixture's area C:\BBS\UPLOADS made real in a temporary BBS tree, so that
// entries can stand for files on disk.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "editor/core/editor_fixture.h"
#include "platform/dos_time.h"
#include "support/temp_bbs.h"

namespace kvl::test {

class AreaOnDiskFixture : public AreaOnDiskTest {
 protected:
  void TearDown() override {
    dos::SetClock({});
    AreaOnDiskTest::TearDown();
  }

  // The host path of a file of the area, relative to the tree.
  static std::string InArea(std::string_view name) { return "BBS/UPLOADS/" + std::string(name); }

  // A Present entry (or an orphan) whose file exists on disk.
  void AddFileOnDisk(EntryKind kind, std::string_view name, std::string_view description,
                     uint32_t dosTime = 0x14410000) {
    bbs->WriteFileDated(InArea(name), 100, dosTime);
    Add(FileLine(kind, name, 100, description));
  }

  // MakeFiles(n) with every file on disk, i * 10 bytes.
  void MakeFilesOnDisk(int n) {
    MakeFiles(n);
    for (int i = 1; i <= n; ++i) bbs->WriteFileDated(InArea(GeneratedName(i)), i * 10, 0x14410000);
  }

  // Runs body on a state of the listing with the keys typed ahead; the
  // screen gets the output.
  template <typename Body>
  std::string Keys(std::string_view keys, Body body) {
    const std::string output = WithState(body, keys);
    screen.Feed(output);
    return output;
  }

  VtScreen screen;
};

}  // namespace kvl::test
