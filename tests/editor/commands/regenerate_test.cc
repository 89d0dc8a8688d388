// Regeneration: FILES.BBS written, the listing built again from the disk,
// and what is left when the write or the load fails.
#include "editor/commands/regenerate.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "records/settings.h"
#include "editor/core/editor_fixture.h"
#include "store/loader.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolder = "C:\\BBS\\UPLOADS";
constexpr const char* kFilesBbs = "BBS/UPLOADS/FILES.BBS";

class RegenerateTest : public AreaOnDiskTest {
 protected:
  void PutFile(const std::string& name) { bbs->WriteFile("BBS/UPLOADS/" + name, "contents of " + name); }

  void Load() {
    NewListing(100);
    int result = -1;
    RunWithKeys("", [&] { LoadArea(*listing, kFolder, result); });
    ASSERT_EQ(result, 0);
  }

  // Runs G with the cursor on `line`; the screen gets the output.
  std::string Regenerate(int line = 1, const std::string& keys = "") {
    const std::string output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = line;
          state.RedrawPage = false;
          RegenerateArea(state);
          currentLine = state.CurrentLine;
          redrawPage = state.RedrawPage;
        },
        keys);
    screen.Feed(output);
    return output;
  }

  // "NAME:kind:description" for every line, "#text" for comments.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& e = listing->Entry(i);
      if (e.Kind == EntryKind::Comment) {
        lines.push_back("#" + e.Text.str());
        continue;
      }
      const char* kind = e.Kind == EntryKind::Present ? "P" : e.Kind == EntryKind::Missing ? "M" : "O";
      lines.push_back(e.Name.str() + ":" + kind + ":" + e.Description.str());
    }
    return lines;
  }

  VtScreen screen;
  int currentLine = -1;
  bool redrawPage = false;
};

TEST_F(RegenerateTest, UnchangedListingIsStillWrittenWithItsBackup) {
  const std::string old = "-- Uploads\r\nfoo.zip   The foo\r\n";
  bbs->WriteFile(kFilesBbs, old);
  PutFile("FOO.ZIP");
  Load();
  ASSERT_FALSE(listing->Changed);
  Regenerate();
  EXPECT_EQ(bbs->ReadFile(kFilesBbs), "-- Uploads\r\nFOO.ZIP      The foo\r\n\x1a");
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/FILES.BAK"), old);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"#-- Uploads", "FOO.ZIP:P:The foo"}));
  EXPECT_FALSE(listing->Changed);
  EXPECT_TRUE(redrawPage);
  EXPECT_FALSE(CallerWentAway());  // nothing waited for a key
}

TEST_F(RegenerateTest, FilesAddedAndRemovedOnDiskShowUp) {
  bbs->WriteFile(kFilesBbs, "A.ZIP  The A file\r\nB.ZIP  The B file\r\n");
  PutFile("A.ZIP");
  PutFile("B.ZIP");
  PutFile("C.ZIP");
  Load();
  ASSERT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file", "B.ZIP:P:The B file", "C.ZIP:O:Orphan"}));
  // Edits that G writes out first: a description, an adopted orphan, a mark.
  listing->Entry(1).Description = "Edited";
  listing->Entry(3).Kind = EntryKind::Present;
  listing->Entry(3).Description = "Adopted";
  listing->Entry(2).Marked = true;
  listing->Changed = true;
  listing->DirDescription = "Edited area";
  listing->DirDescriptionChanged = true;

  fs::remove(bbs->Host("BBS/UPLOADS/B.ZIP"));
  PutFile("D.ZIP");
  Regenerate(2);

  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:Edited", "B.ZIP:M:The B file", "C.ZIP:P:Adopted",
                                               "D.ZIP:O:Orphan"}));
  EXPECT_FALSE(listing->Changed);
  EXPECT_FALSE(listing->FilesBbsMissing);
  for (int i = 1; i <= listing->Count; ++i) EXPECT_FALSE(listing->Entry(i).Marked) << i;
  EXPECT_EQ(listing->Entry(4).Size, 17);
  EXPECT_EQ(listing->Entry(4).DateText.size(), 8u);
  EXPECT_EQ(listing->DirDescription, "Edited area");
  EXPECT_TRUE(listing->DirDescriptionChanged);
  EXPECT_EQ(currentLine, 2);
  EXPECT_EQ(bbs->ReadFile(kFilesBbs),
            "A.ZIP        Edited\r\nB.ZIP        The B file\r\nC.ZIP        Adopted\r\n\x1a");
}

TEST_F(RegenerateTest, AdoptAllAdoptsTheNewFilesAndKeepsChanged) {
  bbs->WriteFile(kFilesBbs, "A.ZIP  The A file\r\n");
  PutFile("A.ZIP");
  Load();
  settings.AdoptAll = true;
  PutFile("NEW.ZIP");
  Regenerate();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file", "NEW.ZIP:P:"}));
  EXPECT_TRUE(listing->Changed);
}

TEST_F(RegenerateTest, CurrentLineBeyondTheShorterListingBecomesTheLastLine) {
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP"}) PutFile(name);
  Load();
  ASSERT_EQ(listing->Count, 4);
  for (const char* name : {"C.ZIP", "D.ZIP"}) fs::remove(bbs->Host(std::string("BBS/UPLOADS/") + name));
  Regenerate(4);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:O:Orphan", "B.ZIP:O:Orphan"}));
  EXPECT_EQ(currentLine, 2);

  // Every file gone: an empty listing with no current line.
  for (const char* name : {"A.ZIP", "B.ZIP"}) fs::remove(bbs->Host(std::string("BBS/UPLOADS/") + name));
  Regenerate(2);
  EXPECT_EQ(listing->Count, 0);
  EXPECT_EQ(currentLine, 0);

  // And from the empty listing files coming back put the cursor on line 1.
  PutFile("E.ZIP");
  Regenerate(0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"E.ZIP:O:Orphan"}));
  EXPECT_EQ(currentLine, 1);
}

TEST_F(RegenerateTest, WriteFailureKeepsTheListingAndItsChanges) {
  bbs->WriteFile(kFilesBbs, "A.ZIP  The A file\r\n");
  PutFile("A.ZIP");
  Load();
  listing->Entry(1).Description = "Edited";
  listing->Changed = true;
  fs::remove_all(bbs->Host("BBS/UPLOADS"));

  // The catalogue is gone: asked whether to write over what is (not) there,
  // the operator says Y; the write fails.
  Regenerate(1, "yx");
  EXPECT_FALSE(CallerWentAway());  // the key answered the wait
  EXPECT_EQ(screen.RowTrimmed(10), " Open - C:\\BBS\\UPLOADS\\$file$.$$$ path not found");
  EXPECT_EQ(screen.RowTrimmed(11), "    press any key ...");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:Edited"}));
  // What could not be written now is written when the area is left.
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(redrawPage);
}

// The finished catalogue could not be given its name: the old one is still
// in place, and the listing counts as changed even when it was not, so that
// leaving the area tries again.
TEST_F(RegenerateTest, FailedRenameIntoPlaceMarksTheListingChanged) {
  bbs->WriteFile(kFilesBbs, "A.ZIP  The A file\r\n");
  PutFile("A.ZIP");
  Load();
  ASSERT_FALSE(listing->Changed);
  dos::InjectFault({dos::FaultOp::Rename, 1, EIO});

  Regenerate(1, "x");
  dos::ClearFault();
  EXPECT_FALSE(CallerWentAway());
  EXPECT_EQ(screen.RowTrimmed(10).substr(0, 10), " Rename - ");
  EXPECT_EQ(screen.RowTrimmed(11), "    press any key ...");
  EXPECT_FALSE(bbs->Exists("BBS/UPLOADS/$FILE$.$$$"));
  EXPECT_EQ(bbs->ReadFile(kFilesBbs), "A.ZIP  The A file\r\n");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file"}));
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(redrawPage);
}

TEST_F(RegenerateTest, LoadFailureKeepsTheListingThatWasWritten) {
  bbs->WriteFile(kFilesBbs, "A.ZIP  The A file\r\n");
  PutFile("A.ZIP");
  PutFile("B.ZIP");
  Load();
  listing->Entry(1).Description = "Edited";
  listing->Changed = true;
  settings.MaxDirEntries = 2;
  PutFile("C.ZIP");  // one file more than the directory table holds

  Regenerate(2, "x");
  EXPECT_FALSE(CallerWentAway());
  EXPECT_EQ(screen.RowTrimmed(24), " Exceeded Max Directory Entries - use/revise KARVEL.CFG");
  EXPECT_EQ(screen.RowTrimmed(10), " Error 1  Re-generating the Area");
  EXPECT_EQ(screen.RowTrimmed(11), "    press any key ...");
  ExpectPcColors(screen, 2, 10, settings.Colors[Error].fg, settings.Colors[Error].bg);
  // FILES.BBS holds the listing, and the listing is still whole.
  EXPECT_EQ(bbs->ReadFile(kFilesBbs), "A.ZIP        Edited\r\n\x1a");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:Edited", "B.ZIP:O:Orphan"}));
  EXPECT_FALSE(listing->Changed);
  EXPECT_EQ(currentLine, 2);
  EXPECT_TRUE(redrawPage);
}

TEST_F(RegenerateTest, GInTheEditorShowsTheNewListing) {
  bbs->WriteFile(kFilesBbs, "A.ZIP  The A file\r\n");
  PutFile("A.ZIP");
  Load();
  listing->AreaNumber = 2;
  PutFile("NEW.ZIP");
  const EditorRun run = Run("GQ");
  EXPECT_FALSE(run.callerGone);
  VtScreen page;
  page.Feed(run.output);
  EXPECT_EQ(page.RowTrimmed(2), "  1*A.ZIP             17 The A file");
  EXPECT_EQ(page.RowTrimmed(3), "  2 NEW.ZIP           19 Orphan");
  EXPECT_EQ(listing->Count, 2);
}

}  // namespace
}  // namespace kvl::test
