// Ctrl-E: the area description edited in the field editor, the header row
// rebuilt, and the area sources where the key does nothing.
#include "editor/core/dir_description.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/core/command_bar.h"
#include "editor/core/header.h"
#include "editor_fixture.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

// Checks one key at two depths. The first four tests go through Edit, which calls
// EditDirDescription alone on a state built from the fixture's listing and area table, then keeps
// the resulting header text. The last two go through Run, so Ctrl-E passes the whole editor and
// the header is judged from the screen. Settings and the listing must be in place before either
// call, as both read the keys typed ahead and return only when the run is over.
class DirDescriptionTest : public EditorFixture {
 protected:
  std::string Edit(const std::string& keys) {
    return WithState(
        [&](EditorState& state) {
          // Filled in first so that a key that does nothing leaves the old header to compare with,
          // not an empty one.
          state.HeaderText = AreaHeaderText(state);
          EditDirDescription(state);
          header = state.HeaderText.str();
        },
        keys);
  }
  // A copy, because the EditorState it comes from ends with WithState.
  std::string header;
};

TEST_F(DirDescriptionTest, EditedTextGoesToTheListingAndTheHeader) {
  for (AreaSourceKind source : {AreaSourceKind::ListFile, AreaSourceKind::SystemBbs}) {
    SCOPED_TRACE(static_cast<int>(source));
    settings = Settings{};
    settings.AreaSource = source;
    settings.Colors[Border] = {0, 3};
    // A new listing per pass: it puts back "New uploads" and a clear DirDescriptionChanged, which
    // the pass before has altered.
    NewListing(10);
    // End, then text appended in overwrite mode (the EDIT INS default).
    const std::string output = Edit(std::string(1, Ctrl('R')) + " and more\r");
    EXPECT_EQ(listing->DirDescription, "New uploads and more");
    EXPECT_TRUE(listing->DirDescriptionChanged);
    // The description has its own flag; editing it must not mark the file lines as changed.
    EXPECT_FALSE(listing->Changed);
    EXPECT_EQ(header, "C:\\BBS\\UPLOADS     New uploads and more");

    VtScreen screen;
    screen.Feed(output);
    const int column = HeaderColumn(header.size());
    EXPECT_EQ(column, 20);
    // 14 + 5 + 20 characters make 39, so from column 20 there are 19 blanks before the text and 22
    // after it, 80 in all.
    EXPECT_EQ(screen.Row(1), std::string(column - 1, ' ') + header + std::string(80 - column + 1 - header.size(), ' '));
    ExpectPcColors(screen, 1, 1, 0, 3);
    ExpectPcColors(screen, 80, 1, 0, 3);
    EXPECT_EQ(screen.Row(23).substr(0, 77), CommandBar());  // the field editor put it back
    EXPECT_EQ(screen.RowTrimmed(24), "New uploads and more");
  }
}

TEST_F(DirDescriptionTest, EnterAloneStillCountsAsEdited) {
  settings.AreaSource = AreaSourceKind::SystemBbs;
  Edit("\r");
  EXPECT_EQ(listing->DirDescription, "New uploads");
  // The flag is set by leaving the field, not by comparing the old and new text.
  EXPECT_TRUE(listing->DirDescriptionChanged);
}

TEST_F(DirDescriptionTest, DescriptionStopsAtSeventyAndHeaderAtSeventyNine) {
  settings.AreaSource = AreaSourceKind::ListFile;
  settings.EditInsert = true;
  listing->DirDescription = "";
  const std::string output = Edit(std::string(75, 'x') + "\r");
  EXPECT_EQ(listing->DirDescription, std::string(70, 'x'));
  // C:\BBS\UPLOADS (14) + 5 blanks + 70 characters, cut to 79.
  EXPECT_EQ(header, "C:\\BBS\\UPLOADS     " + std::string(60, 'x'));
  VtScreen screen;
  screen.Feed(output);
  EXPECT_EQ(screen.RowTrimmed(1), header);  // from column 1
}

TEST_F(DirDescriptionTest, OtherAreaSourcesIgnoreTheKey) {
  for (AreaSourceKind source :
       {AreaSourceKind::FidoSys, AreaSourceKind::SystemDat, AreaSourceKind::Unknown}) {
    SCOPED_TRACE(static_cast<int>(source));
    settings.AreaSource = source;
    NewListing(10);
    const std::string output = Edit("changed\r");
    // No output at all: neither the field nor row 1 was drawn.
    EXPECT_EQ(output, "");
    EXPECT_EQ(listing->DirDescription, "New uploads");
    EXPECT_FALSE(listing->DirDescriptionChanged);
    EXPECT_EQ(header, "C:\\BBS\\UPLOADS     New uploads");
  }
}

TEST_F(DirDescriptionTest, InsideTheEditorRowOneShowsTheNewText) {
  settings.AreaSource = AreaSourceKind::SystemBbs;
  MakeFiles(5);
  // Set after MakeFiles, which makes a new listing with the default description.
  listing->DirDescription = "Old";
  const EditorRun run = Run(std::string(1, Ctrl('E')) + std::string(3, Ctrl('G')) + "New text\r" + "Q");
  EXPECT_EQ(listing->DirDescription, "New text");
  VtScreen screen;
  screen.Feed(run.output);
  EXPECT_EQ(screen.RowTrimmed(1), std::string(HeaderColumn(27) - 1, ' ') + "C:\\BBS\\UPLOADS     New text");
  // Row 24 is the context line again, the page unharmed.
  EXPECT_EQ(screen.Row(2).substr(0, 14), "  1*F00001.ZIP");
}

TEST_F(DirDescriptionTest, LaterHeaderDrawingsShowTheNewText) {
  // A DOS command clears the screen and draws row 1 again from the header
  // text: the description edited before it is what it shows.
  TempBbs bbs;
  bbs.MakeDir("BBS/UPLOADS");
  setenv("COMSPEC", "/bin/sh", 1);
  settings.AreaSource = AreaSourceKind::SystemBbs;
  settings.Sysop = true;
  MakeFiles(5);
  listing->DirDescription = "Old";
  const std::string ctrlG(1, Ctrl('G'));
  const std::string keys = std::string(1, Ctrl('E')) + ctrlG + ctrlG + ctrlG + "New text\r" + "C" +
                           std::string(10, Ctrl('G')) + "true\r" + "x" + "Q";
  const EditorRun run = Run(keys);
  // Stands before ASSERT_NE, which returns on failure and would leave the variable to later tests.
  unsetenv("COMSPEC");
  // Only the output from the last clear on is fed, so row 1 cannot be left over from the drawing
  // Ctrl-E made.
  const std::size_t cleared = run.output.rfind("\x1b[2J");
  ASSERT_NE(cleared, std::string::npos);
  VtScreen screen;
  screen.Feed(run.output.substr(cleared));
  EXPECT_EQ(screen.RowTrimmed(1), std::string(HeaderColumn(27) - 1, ' ') + "C:\\BBS\\UPLOADS     New text");
}

}  // namespace
}  // namespace kvl::test
