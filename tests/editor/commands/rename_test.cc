// Rename: which names are file names, what happens on disk and in the
// listing, and the rename anyway when the disk refuses.
#include "editor/commands/rename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/settings.h"
#include "editor/core/editor_fixture.h"
#include "store/files_bbs_writer.h"
#include "store/loader.h"
#include "support/temp_bbs.h"

namespace kvl::test {
namespace {

constexpr const char* kFolder = "C:\\BBS\\UPLOADS";

// The keys that replace the 12-character name field by `name` and end it.
std::string Typed(const std::string& name) { return std::string(12, '\x07') + name + "\r"; }

class RenameTest : public AreaOnDiskTest {
 protected:
  // Writes the area's FILES.BBS and files, and loads the listing from them.
  void LoadFromDisk(const std::string& filesBbs, const std::vector<std::string>& files) {
    if (!filesBbs.empty()) bbs->WriteFile("BBS/UPLOADS/FILES.BBS", filesBbs);
    for (const std::string& name : files) bbs->WriteFile("BBS/UPLOADS/" + name, "contents of " + name);
    NewListing(100);
    int result = -1;
    RunWithKeys("", [&] { LoadArea(*listing, kFolder, result); });
    ASSERT_EQ(result, 0);
  }

  // Runs R on `line` with the keys typed; the screen gets the output.
  void Rename(int line, const std::string& keys) {
    screen.Feed(WithState(
        [&](EditorState& state) {
          state.CurrentLine = line;
          RenameEntry(state);
        },
        keys));
  }

  // "NAME:kind:description" for every line.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& e = listing->Entry(i);
      const char* kind = e.Kind == EntryKind::Present   ? "P"
                         : e.Kind == EntryKind::Missing ? "M"
                         : e.Kind == EntryKind::Orphan  ? "O"
                                                        : "C";
      lines.push_back(e.Name.str() + ":" + kind + ":" + e.Description.str());
    }
    return lines;
  }

  VtScreen screen;
};

TEST(FileNameTest, EightThreeFormAndNoPathCharacters) {
  struct Case {
    const char* name;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"READ.ME", true},         {"read.me", true},        {"A", true},
      {"LONGNAM8", true},        {"12345678.123", true},   {"FILE.TX", true},
      {"READMEFILE.TXT", false},  // the point at position 11
      {"A.B.C", false},           // two points
      {"LONGNAME1", false},       // nine characters, no point
      {"FILE.TEXT", false},       // four characters after the point
      {"123456789.A", false},     // nine before the point
      {"X\\Y.ZIP", false},        {"..\\A.ZIP", false},     {"\\A.ZIP", false},
      {"A/B", false},             {"C:A.ZIP", false},       {"D:", false},
      {"", false},                // a file line must have a name
      {"A B.ZIP", false},         // FILES.BBS would read the name as A
      {"*.ZIP", false},           {"A?.ZIP", false},        {"A|B", false},
      {"\x1b[1m", false},          // a control character
      {".ZIP", false},            {"A.", false},            // empty part
      // FILES.BBS reads a line starting with these back as a comment line.
      {"-A.ZIP", false},          {"%A", false},            {"@A.TXT", false},
      {"A-B.ZIP", true},          {"$A$.@%-", true},
      // The area's own files, which the catalogue writers replace.
      {"FILES.BBS", false},       {"files.bak", false},     {"DIR.BBS", false},
      {"Dir.Bak", false},         {"$FILE$.$$$", false},    {"$file$.bb$", false},
      {"$DIR$.$$$", false},       {"FILES.BB", true},       {"DIR", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << "\"" << c.name << "\"";
}

TEST_F(RenameTest, LowerCaseNameGoesUpperCaseToTheListingAndTheDisk) {
  LoadFromDisk("OLD.ZIP  An old file\r\n", {"OLD.ZIP"});
  Rename(1, Typed("new.zip"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"NEW.ZIP:P:An old file"}));
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(bbs->Exists("BBS/UPLOADS/NEW.ZIP"));
  EXPECT_FALSE(bbs->Exists("BBS/UPLOADS/OLD.ZIP"));
  EXPECT_FALSE(bbs->Exists("BBS/UPLOADS/new.zip"));
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/NEW.ZIP"), "contents of OLD.ZIP");
  // The line is drawn again with its new name.
  EXPECT_EQ(screen.RowTrimmed(2).substr(4, 13), "NEW.ZIP      ");
}

TEST_F(RenameTest, InvalidNameChangesNothing) {
  for (const std::string name : {"READMEFILE.T", "..\\X.ZIP", "X/Y", "C:X", ""}) {
    LoadFromDisk("OLD.ZIP  An old file\r\n", {"OLD.ZIP"});
    screen.Feed("\x1b[2J");
    Rename(1, Typed(name) + "x");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"OLD.ZIP:P:An old file"})) << name;
    EXPECT_FALSE(listing->Changed) << name;
    EXPECT_TRUE(bbs->Exists("BBS/UPLOADS/OLD.ZIP")) << name;
    EXPECT_EQ(screen.RowTrimmed(24), " Invalid File Name: " + name + "   (press any key)") << name;
    ExpectPcColors(screen, 2, 24, settings.Colors[Error].fg, settings.Colors[Error].bg);
    EXPECT_FALSE(CallerWentAway()) << "the message waits for a key: " << name;
  }
  // Nothing landed outside the area's directory.
  EXPECT_FALSE(bbs->Exists("BBS/X.ZIP"));
}

// With no FILES.BAK yet the disk would take the name, and the next write of
// FILES.BBS would delete the renamed file as the old backup.
TEST_F(RenameTest, CatalogueNamesAreRefusedAndTheFileSurvivesTheNextWrite) {
  for (const std::string name : {"files.bak", "FILES.BBS"}) {
    std::filesystem::remove(bbs->Host("BBS/UPLOADS/FILES.BAK"));
    LoadFromDisk("OLD.ZIP  An old file\r\n", {"OLD.ZIP"});
    Rename(1, Typed(name) + "x");
    EXPECT_EQ(screen.RowTrimmed(24), " Invalid File Name: " + name + "   (press any key)");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"OLD.ZIP:P:An old file"})) << name;
    EXPECT_FALSE(listing->Changed) << name;
    int result = -1;
    RunWithKeys("", [&] { WriteFilesBbs(*listing, kFolder, result); });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/OLD.ZIP"), "contents of OLD.ZIP") << name;
  }
}

TEST_F(RenameTest, MissingEntryIsRenamedInTheListingOnly) {
  LoadFromDisk("GONE.ZIP  Not here\r\nKEEP.ZIP  A file\r\n", {"KEEP.ZIP"});
  ASSERT_EQ(Lines()[0], "GONE.ZIP:M:Not here");
  Rename(1, Typed("found.zip"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"FOUND.ZIP:M:Not here", "KEEP.ZIP:P:A file"}));
  EXPECT_TRUE(listing->Changed);
  EXPECT_FALSE(bbs->Exists("BBS/UPLOADS/FOUND.ZIP"));
  EXPECT_TRUE(bbs->Exists("BBS/UPLOADS/KEEP.ZIP"));
}

TEST_F(RenameTest, ConfirmingTheSameNameStillSetsChanged) {
  LoadFromDisk("OLD.ZIP  An old file\r\n", {"OLD.ZIP"});
  Rename(1, "\r");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"OLD.ZIP:P:An old file"}));
  EXPECT_TRUE(listing->Changed);
  EXPECT_TRUE(bbs->Exists("BBS/UPLOADS/OLD.ZIP"));
}

TEST_F(RenameTest, CommentsOrphansAndAnEmptyListingAreLeftAlone) {
  LoadFromDisk("-- Comment\r\n", {"LOOSE.ZIP"});
  for (int line : {1, 2}) {
    const std::string output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = line;
          RenameEntry(state);
        },
        Typed("NEW.ZIP"));
    EXPECT_EQ(output, "") << line;
  }
  EXPECT_EQ(Lines(), (std::vector<std::string>{":C:", "LOOSE.ZIP:O:Orphan"}));
  EXPECT_FALSE(listing->Changed);

  NewListing(10);
  const std::string output = WithState(
      [&](EditorState& state) {
        state.CurrentLine = 0;
        RenameEntry(state);
      },
      Typed("NEW.ZIP"));
  EXPECT_EQ(output, "");
  EXPECT_EQ(listing->Count, 0);
}

TEST_F(RenameTest, TakenNameAskedAndYesRenamesTheEntryAnyway) {
  // B.ZIP is on disk but not in FILES.BBS: an orphan line after A.ZIP.
  LoadFromDisk("A.ZIP  The A file\r\n", {"A.ZIP", "B.ZIP"});
  ASSERT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file", "B.ZIP:O:Orphan"}));
  Rename(1, Typed("b.zip") + "qY");
  EXPECT_EQ(screen.RowTrimmed(24), "B.ZIP already exists, rename the entry anyway (y/n)?");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"B.ZIP:P:The A file", "B.ZIP:M:Orphan", "A.ZIP:O:Orphan"}));
  EXPECT_TRUE(listing->Changed);
  // The lower B.ZIP line lost its file data; the new orphan has A.ZIP's.
  EXPECT_EQ(listing->Entry(2).Size, 0);
  EXPECT_EQ(listing->Entry(2).DateText, "");
  EXPECT_EQ(listing->Entry(3).Size, listing->Entry(1).Size);
  // The disk is as it was.
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/A.ZIP"), "contents of A.ZIP");
  EXPECT_EQ(bbs->ReadFile("BBS/UPLOADS/B.ZIP"), "contents of B.ZIP");
  // All three lines are drawn again, the new one with its number.
  EXPECT_EQ(screen.RowTrimmed(2), "    B.ZIP             17 The A file");
  EXPECT_EQ(screen.RowTrimmed(3), "    B.ZIP        Missing Orphan");
  EXPECT_EQ(screen.RowTrimmed(4), "  3 A.ZIP             17 Orphan");

  // Writing and loading again gives the same lines.
  int result = -1;
  RunWithKeys("", [&] {
    WriteFilesBbs(*listing, kFolder, result);
    ASSERT_EQ(result, 0);
    const std::vector<std::string> before = Lines();
    LoadArea(*listing, kFolder, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Lines(), before);
  });
}

TEST_F(RenameTest, TakenNameAboveTheCurrentLineGetsTheEntry) {
  LoadFromDisk("B.ZIP  The B file\r\nA.ZIP  The A file\r\n", {"A.ZIP", "B.ZIP"});
  listing->Entry(2).Marked = true;
  Rename(2, Typed("B.ZIP") + "y");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"B.ZIP:P:The A file", "B.ZIP:M:The A file", "A.ZIP:O:Orphan"}));
  EXPECT_TRUE(listing->Entry(1).Marked);  // the contents moved up, mark and all
  EXPECT_EQ(listing->Entry(2).FileTime, 0u);
  EXPECT_EQ(screen.RowTrimmed(2), "    B.ZIP             17 The A file");
  EXPECT_EQ(screen.RowTrimmed(3), "    B.ZIP        Missing The A file");
}

TEST_F(RenameTest, TakenNameAndNoChangesNothing) {
  LoadFromDisk("A.ZIP  The A file\r\n", {"A.ZIP", "B.ZIP"});
  Rename(1, Typed("B.ZIP") + "N");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file", "B.ZIP:O:Orphan"}));
  EXPECT_FALSE(listing->Changed);
  EXPECT_FALSE(CallerWentAway());
}

TEST_F(RenameTest, CallerGoneAtTheQuestionAnswersNo) {
  LoadFromDisk("A.ZIP  The A file\r\n", {"A.ZIP", "B.ZIP"});
  Rename(1, Typed("B.ZIP"));
  EXPECT_TRUE(CallerWentAway());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file", "B.ZIP:O:Orphan"}));
  EXPECT_FALSE(listing->Changed);
}

TEST_F(RenameTest, FullListingRefusesTheRenameAnyway) {
  settings.MaxFbbsEntries = 2;
  bbs->WriteFile("BBS/UPLOADS/FILES.BBS", "A.ZIP  The A file\r\n");
  bbs->WriteFile("BBS/UPLOADS/A.ZIP", "a");
  bbs->WriteFile("BBS/UPLOADS/B.ZIP", "b");
  NewListing(2);
  int result = -1;
  RunWithKeys("", [&] { LoadArea(*listing, kFolder, result); });
  ASSERT_EQ(result, 0);
  ASSERT_EQ(listing->Count, 2);

  Rename(1, Typed("B.ZIP") + "Y" + "x");
  EXPECT_EQ(screen.RowTrimmed(24), " *** Max Entries in Files.BBS is2 (press any key)");
  ExpectPcColors(screen, 2, 24, settings.Colors[Error].fg, settings.Colors[Error].bg);
  EXPECT_FALSE(CallerWentAway());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A.ZIP:P:The A file", "B.ZIP:O:Orphan"}));
  EXPECT_FALSE(listing->Changed);

  // A free line lets the same rename through.
  settings.MaxFbbsEntries = 3;
  NewListing(3);
  RunWithKeys("", [&] { LoadArea(*listing, kFolder, result); });
  Rename(1, Typed("B.ZIP") + "Y");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"B.ZIP:P:The A file", "B.ZIP:M:Orphan", "A.ZIP:O:Orphan"}));
}

}  // namespace
}  // namespace kvl::test
