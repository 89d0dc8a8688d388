// The screen harness itself: libvterm's view of the output, and scripted keys
// of any length.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "support/screen.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// Feeds hand-written sequences to VtScreen and reads back rows, cursor, dump and cells, then runs
// small programs under RunWithKeys to check the keys they get and the output returned.
TEST(VtScreenTest, RowsCursorAndDump) {
  test::VtScreen screen;
  screen.Feed("\x1b[2J\x1b[1;1HHello\x1b[3;5Hworld  \x1b[3;8H");
  EXPECT_EQ(screen.RowTrimmed(1), "Hello");
  EXPECT_EQ(screen.Row(1).size(), 80u);
  EXPECT_EQ(screen.RowTrimmed(3), "    world");
  EXPECT_EQ(screen.CursorCol(), 8);
  EXPECT_EQ(screen.CursorRow(), 3);
  std::string dump = screen.Dump();
  EXPECT_EQ(dump.substr(0, 81), "Hello" + std::string(75, ' ') + "|");
  // A dumped row is its 80 cells and a bar; the caret line under the cursor's row has 7 spaces for
  // column 8.
  EXPECT_NE(dump.find("\n    world" + std::string(71, ' ') + "|\n       ^\n"), std::string::npos) << dump;
  EXPECT_EQ(screen.At(1, 1).fg, -1);  // the terminal's own colours
  EXPECT_EQ(screen.At(1, 1).bg, -1);
}

TEST(VtScreenTest, ExpectRowsReportsTheWholeScreen) {
  test::VtScreen screen;
  screen.Feed("abc");
  test::ExpectRows(screen, 1, {"abc", ""});
  EXPECT_NONFATAL_FAILURE(test::ExpectRows(screen, 1, {"abd"}), "row 1: expected \"abd\"");
}

TEST(RunWithKeysTest, KeysBeyondAPipesCapacity) {
  std::string keys(3 << 20, 'k');
  keys += "\x1b[A";
  std::size_t count = 0;
  bool upLast = false;
  test::RunWithKeys(keys, [&] {
    for (;;) {
      uint8_t key = GetKey();
      // Tested after GetKey, so the value returned once the keys have run out is not counted. The
      // up arrow arrives as 0 then 72 in one pass and adds just 1.
      if (test::CallerWentAway()) break;
      if (key == 0) upLast = GetKey() == 72;
      ++count;
    }
  });
  EXPECT_EQ(count, (3u << 20) + 1);
  EXPECT_TRUE(upLast);
}

TEST(RunWithKeysTest, TheTerminalBeforeComesBack) {
  std::string inner, outer;
  outer = test::RunWithKeys("", [&] {
    Write("outer ");
    // The inner run must put the outer terminal back, or "again" would be missing from outer.
    inner = test::RunWithKeys("", [] { Write("inner"); });
    Write("again");
  });
  EXPECT_EQ(inner, "inner");
  EXPECT_EQ(outer, "outer again");
}

}  // namespace
}  // namespace kvl
