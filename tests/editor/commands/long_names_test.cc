// Long file names (LONG NAMES) in the editor: the page, row 24 and every
// command on a line whose name has no 8.3 form.
#include <gtest/gtest.h>

#include <string>

#include "editor/commands/kill_adopt_date_fixture.h"
#include "editor/core/page_display.h"

namespace kvl::test {
namespace {

const std::string kLong = "linux-6.1.tar.xz";
const std::string kCut = "linux-6.1.t\xAF";

class LongNamesTest : public AreaOnDiskFixture {
 protected:
  void SetUp() override {
    AreaOnDiskFixture::SetUp();
    settings.LongNames = true;
  }
  // A line of a long name spelled as on disk, its file on disk for a
  // Present or Orphan line.
  void AddLong(EntryKind kind, const std::string& spelling, const std::string& description) {
    if (kind != EntryKind::Missing) bbs->WriteFileDated(InArea(spelling), 100, 0x14410000);
    auto entry = FileLine(kind, DosUpper(spelling), 100, description);
    entry->Spelling = spelling;
    Add(std::move(entry));
  }
  static std::string DosUpper(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return text;
  }
};

TEST_F(LongNamesTest, ThePageCutsALongNameAndRow24ShowsItWhole) {
  AddLong(EntryKind::Present, kLong, "The kernel");
  AddFileOnDisk(EntryKind::Present, "SHORT.ZIP", "An 8.3 name");
  AddLong(EntryKind::Missing, "file.json", "Fits the column");
  const std::string longest = std::string(200, 'a') + ".tar.gz";
  AddLong(EntryKind::Orphan, longest, "Orphan");
  screen.Feed(Run("Q").output);
  ExpectRows(screen, 2,
             {"  1*" + kCut + "     100 The kernel", "  2 SHORT.ZIP        100 An 8.3 name",
              "  3 file.json    Missing Fits the column", "  4 aaaaaaaaaaa\xAF     100 Orphan"});
  EXPECT_EQ(screen.RowTrimmed(24), kLong);

  // Down twice: an 8.3 and a name that fits keep the context text; the
  // fourth line's name is longer than row 24, which shows its both ends.
  screen.Feed(Run(kDown + "4Q").output);
  EXPECT_EQ(screen.RowTrimmed(24), "   Rename   Edit/daTe/Overwrite description   View   Abandon   Kill   area#");
  screen.Feed(Run(kDown + kDown + kDown + "4Q").output);
  EXPECT_EQ(screen.RowTrimmed(24), std::string(39, 'a') + "\xAF" + longest.substr(longest.size() - 39));
  EXPECT_EQ(WholeNameText(longest).size(), 79u);

  // Without the setting the page is the DOS design's: the name in capitals.
  settings.LongNames = false;
  screen.Feed(Run("Q").output);
  EXPECT_EQ(screen.RowTrimmed(4), "  3 FILE.JSON    Missing Fits the column");
}

}  // namespace
}  // namespace kvl::test
