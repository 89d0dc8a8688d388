// Long file names (LONG NAMES) in the editor: the page, row 24 and every
// command on a line whose name has no 8.3 form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/commands/kill_adopt_date_fixture.h"
#include "editor/core/page_display.h"
#include "store/catalogue_format.h"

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

// Every command on a long-name line, as a caller types it: one listing of
// a long present file, an 8.3 file and a long orphan for each case.
TEST_F(LongNamesTest, EveryCommandWorksOnALongNameLine) {
  const std::string orphan = "readme.first.txt";
  const std::string erase(20, '\x07');  // Ctrl-G deletes the character under the cursor
  struct Case {
    const char* what;
    std::string keys;
    std::function<void(const EditorRun&)> check;
  };
  const auto names = [this] {
    std::vector<std::string> lines;
    for (int n = 1; n <= listing->Count; ++n) lines.push_back(listing->Entry(n).Name.str());
    return lines;
  };
  const std::vector<Case> cases = {
      {"rename: the field takes a long name, the disk gets its spelling", "R" + erase + "Linux-6.2.tar.xz\r",
       [this](const EditorRun&) {
         EXPECT_TRUE(bbs->Exists(InArea("Linux-6.2.tar.xz")));
         EXPECT_FALSE(bbs->Exists(InArea(kLong)));
         EXPECT_EQ(listing->Entry(1).Name.str(), "LINUX-6.2.TAR.XZ");
         EXPECT_EQ(std::string(ShownName(listing->Entry(1))), "Linux-6.2.tar.xz");
         EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Present);
       }},
      {"rename: an unseen long name is refused", "R" + erase + "has blank.tar.gz\r ",
       [this](const EditorRun&) {
         EXPECT_TRUE(bbs->Exists(InArea(kLong)));
         EXPECT_EQ(listing->Entry(1).Name.str(), "LINUX-6.1.TAR.XZ");
       }},
      {"kill the file and the line", "K\rY",
       [this, names](const EditorRun&) {
         EXPECT_FALSE(bbs->Exists(InArea(kLong)));
         EXPECT_EQ(names(), (std::vector<std::string>{"SHORT.ZIP", "README.FIRST.TXT"}));
       }},
      {"edit the description", "E" + erase + "New kernel\r",
       [this](const EditorRun&) { EXPECT_EQ(listing->Entry(1).Description.str(), "New kernel"); }},
      {"abandon, and adopt the long orphan", "A1..1\rA3..3\r",
       [this](const EditorRun&) {
         EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Orphan);
         EXPECT_EQ(listing->Entry(3).Kind, EntryKind::Present);
       }},
      {"date the description from the file", "T\rF",
       [this](const EditorRun&) {
         EXPECT_EQ(listing->Entry(1).Description.str(), "02/01/90 The kernel");
       }},
      {"sort by name", "S1..3\rNA",
       [this, names](const EditorRun&) {
         EXPECT_EQ(names(), (std::vector<std::string>{"LINUX-6.1.TAR.XZ", "README.FIRST.TXT", "SHORT.ZIP"}));
       }},
      {"sort by extension: what follows the last point", "S1..3\rEA",
       [this, names](const EditorRun&) {
         EXPECT_EQ(names(), (std::vector<std::string>{"README.FIRST.TXT", "LINUX-6.1.TAR.XZ", "SHORT.ZIP"}));
       }},
      {"find by a pattern", "F*.first.*\r",
       [](const EditorRun& run) { EXPECT_EQ(run.currentLine, 3); }},
      {"find by text in a long name", "F" + erase + "first.t\r",
       [](const EditorRun& run) { EXPECT_EQ(run.currentLine, 3); }},
      {"view the file", "Vq",
       [this](const EditorRun& run) {
         EXPECT_NE(run.output.find("viewing: " + kLong), std::string::npos);
         EXPECT_NE(run.output.find("contents of the kernel"), std::string::npos);
         EXPECT_EQ(listing->Entry(1).Kind, EntryKind::Present);
       }},
      {"regenerate from disk", "G",
       [this](const EditorRun&) {
         ASSERT_EQ(listing->Count, 3);
         EXPECT_EQ(listing->Entry(3).Name.str(), "README.FIRST.TXT");
         EXPECT_EQ(listing->Entry(3).Kind, EntryKind::Orphan);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bbs = std::make_unique<TempBbs>();
    bbs->MakeDir("BBS/UPLOADS");
    NewListing(100);
    AddLong(EntryKind::Present, kLong, "The kernel");
    bbs->WriteFile(InArea(kLong), "contents of the kernel");
    AddFileOnDisk(EntryKind::Present, "SHORT.ZIP", "Short");
    AddLong(EntryKind::Orphan, orphan, "Orphan");
    const EditorRun run = Run(c.keys + "Q");
    EXPECT_FALSE(run.callerGone);
    c.check(run);
  }
}

// Long names that begin alike (more than the 12 bytes a sort key holds)
// are ordered by the whole name, either way; by extension the part after
// the last point decides first.
TEST_F(LongNamesTest, SortOrdersLongNamesThatBeginAlikeByTheWholeName) {
  for (const char* name : {"upload-000000.b.tar.gz", "upload-000000.a.zip", "UPLOAD-000000.C.tar.xz", "A.ZIP"}) {
    AddLong(EntryKind::Present, name, name);
  }
  const auto names = [this] {
    std::vector<std::string> lines;
    for (int n = 1; n <= listing->Count; ++n) lines.push_back(listing->Entry(n).Description.str());
    return lines;
  };
  Run("S1..4\rNAQ");
  EXPECT_EQ(names(), (std::vector<std::string>{"A.ZIP", "upload-000000.a.zip", "upload-000000.b.tar.gz",
                                               "UPLOAD-000000.C.tar.xz"}));
  Run("S1..4\rNDQ");
  EXPECT_EQ(names(), (std::vector<std::string>{"UPLOAD-000000.C.tar.xz", "upload-000000.b.tar.gz",
                                               "upload-000000.a.zip", "A.ZIP"}));
  Run("S1..4\rEAQ");
  EXPECT_EQ(names(), (std::vector<std::string>{"upload-000000.b.tar.gz", "UPLOAD-000000.C.tar.xz", "A.ZIP",
                                               "upload-000000.a.zip"}));
}

}  // namespace
}  // namespace kvl::test
