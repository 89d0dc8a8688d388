// The store's messages as a remote caller sees them: the real terminal layer
// on a scripted key stream, the output turned into a screen by libvterm.
#include <gtest/gtest.h>

#include "records/settings.h"
#include "records/area_table.h"
#include "store/export.h"
#include "store/files_bbs_writer.h"
#include "store/listing.h"
#include "store/loader.h"
#include "support/screen.h"
#include "support/temp_bbs.h"

namespace kvl {
namespace {

// Runs the loader, the FILES.BBS writer and the export against a temporary BBS tree and checks
// what a caller would see. RunWithKeys makes the call with the given keys and its output is fed to
// screen_, so the cells can be examined only after Feed. The settings are shared by the whole
// program and are therefore reset before and after each test.
class StoreScreenTest : public ::testing::Test {
 protected:
  StoreScreenTest() { settings = Settings{}; }
  ~StoreScreenTest() override { settings = Settings{}; }

  // Expects text at the start of a row in the Error colours (white on red).
  void ExpectErrorText(int row, const std::string& text) {
    EXPECT_EQ(screen_.Row(row).substr(0, text.size()), text) << screen_.Dump();
    for (std::size_t i = 0; i < text.size(); ++i) {
      const test::Cell cell = screen_.At(static_cast<int>(i) + 1, row);
      // PC colour 15 is white (7) plus the bright bit (8); the brightness is checked separately,
      // as bold.
      EXPECT_EQ(cell.fg, test::AnsiOfPc(15));
      EXPECT_TRUE(cell.bold);
      EXPECT_EQ(cell.bg, test::AnsiOfPc(4));
    }
  }

  test::TempBbs bbs_;
  test::VtScreen screen_;
};

TEST_F(StoreScreenTest, LoaderMessageOnRow24) {
  bbs_.WriteFile("AREA/ONE.ZIP", "1");
  int result = -1;
  AreaListing listing(settings.MaxFbbsEntries);
  screen_.Feed(test::RunWithKeys("", [&] { LoadArea(listing, "C:\\AREA", result); }));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(screen_.RowTrimmed(24), "FILES.BBS not found");
  ExpectErrorText(24, "FILES.BBS not found");
}

TEST_F(StoreScreenTest, WriterMessageOnRow10) {
  AreaListing listing(settings.MaxFbbsEntries);
  int result = -1;
  // C:\NOPE was not created, so the writer already fails at opening its temporary file.
  screen_.Feed(test::RunWithKeys("", [&] { WriteFilesBbs(listing, "C:\\NOPE", result); }));
  EXPECT_EQ(result, 1);
  ExpectErrorText(10, " Open - C:\\NOPE\\$file$.$$$ path not found  ");
}

TEST_F(StoreScreenTest, ExportAsksAndAppends) {
  bbs_.WriteFile("AREA/FILES.BBS", "-- one\r\n");
  bbs_.WriteFile("LIST.TXT", "old\r\n");
  AreaTable areas;
  areas.Reset(1);
  areas.Slots[1] = std::make_unique<AreaRecord>();
  areas.Slots[1]->ParentPath = "C:\\";
  areas.Slots[1]->DirName = "AREA";
  areas.Slots[1]->AreaDescription = "The area";
  AreaListing listing(settings.MaxFbbsEntries);
  int result = -1;
  // The scripted "a" answers the question that comes up because LIST.TXT exists.
  screen_.Feed(test::RunWithKeys("a", [&] { ExportAreas("SEND 1 TO LIST.TXT", areas, listing, result); }));
  EXPECT_EQ(result, 0);
  test::ExpectRows(screen_, 23, {"<A>ppend-to, <R>ewrite the file, or ESC ? APPEND", "Sending Area    1 to LIST.TXT"});
  // The old text stays in front; the area's heading, its catalogue line, an empty line and a
  // closing Ctrl-Z follow.
  EXPECT_EQ(bbs_.ReadFile("LIST.TXT"), "old\r\nArea 1 - The area\r\n-- one\r\n\r\n\x1a");
}

}  // namespace
}  // namespace kvl
