// Test fixture of the editor core: an area table with one area, a listing
// built line by line, and editor runs on a scripted key stream whose output
// goes to a libvterm screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/settings.h"
#include "editor/dispatch/editor.h"
#include "editor/core/editor_state.h"
#include "records/area_table.h"
#include "store/listing.h"
#include "support/screen.h"
#include "support/temp_bbs.h"
#include "term/terminal.h"

namespace kvl::test {

inline std::unique_ptr<FileEntry> CommentLine(std::string_view text) {
  auto entry = std::make_unique<FileEntry>();
  entry->Kind = EntryKind::Comment;
  entry->Text = text;
  return entry;
}

inline std::unique_ptr<FileEntry> FileLine(EntryKind kind, std::string_view name, int64_t size,
                                           std::string_view description,
                                           std::string_view date = "02/01/90") {
  auto entry = std::make_unique<FileEntry>();
  entry->Kind = kind;
  entry->Name = name;
  entry->Description = description;
  if (kind != EntryKind::Missing) {
    entry->Size = size;
    entry->DateText = date;
    entry->FileTime = 0x14410000;  // 02/01/90
  }
  return entry;
}

// The name of generated line n: F00001.ZIP ...
inline std::string GeneratedName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "F%05d.ZIP", n);
  return name;
}

struct EditorRun {
  std::string output;
  int currentLine = 0;
  int topLine = 0;
  bool callerGone = false;
};

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = Settings{};
    areas.Reset(3);
    auto area = std::make_unique<AreaRecord>();
    area->ParentPath = "C:\\BBS\\";
    area->DirName = "UPLOADS";
    area->AreaDescription = "New uploads";
    areas.Slots[2] = std::move(area);
    NewListing(100);
  }
  void TearDown() override { settings = Settings{}; }

  void NewListing(int capacity) {
    listing = std::make_unique<AreaListing>(capacity);
    listing->AreaNumber = 2;
    listing->DirDescription = "New uploads";
  }

  void Add(std::unique_ptr<FileEntry> entry) {
    listing->Slots[++listing->Count] = std::move(entry);
  }

  // A listing of n Present lines: line i is F0000i.ZIP, i * 10 bytes,
  // "File number i".
  void MakeFiles(int n) {
    NewListing(n + 100);
    for (int i = 1; i <= n; ++i) {
      Add(FileLine(EntryKind::Present, GeneratedName(i), i * 10, "File number " + std::to_string(i)));
    }
  }

  // Runs the editor on the listing with the keys typed ahead.
  EditorRun Run(std::string_view keys) {
    EditorRun run;
    run.output = RunWithKeys(keys, [&] {
      EditorState state(*listing, areas);
      RunEditor(state);
      run.currentLine = state.CurrentLine;
      run.topLine = state.TopLine;
    });
    run.callerGone = CallerWentAway();
    return run;
  }

  // Runs body with a terminal whose keys are `keys`, on a state of the
  // listing; returns the output.
  template <typename Body>
  std::string WithState(Body body, std::string_view keys = {}) {
    return RunWithKeys(keys, [&] {
      EditorState state(*listing, areas);
      body(state);
    });
  }

  // What a command left behind: the cursor, the page, the redraw flag and
  // the first key it left unread (0 if none).
  struct CommandResult {
    int current;
    int top;
    bool redrawPage;
    uint8_t nextKey;
  };
  // Runs one command on a state with the cursor on `current`, the page from
  // `top` and RedrawPage cleared; the keys are typed ahead. The output goes
  // to `output`.
  CommandResult RunCommand(EditorCommand command, int current, int top, std::string_view keys,
                           std::string& output) {
    CommandResult result{};
    output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = current;
          state.TopLine = top;
          state.RedrawPage = false;
          command(state);
          result = {state.CurrentLine, state.TopLine, state.RedrawPage, 0};
          if (KeyWaiting()) result.nextKey = GetKey();
        },
        keys);
    return result;
  }

  // The lines of the listing in short form: comments "#text", files by name.
  std::vector<std::string> LineNames() const {
    std::vector<std::string> names;
    for (int i = 1; i <= listing->Count; ++i) {
      const FileEntry& e = listing->Entry(i);
      names.push_back(e.Kind == EntryKind::Comment ? "#" + e.Text.str() : e.Name.str());
    }
    return names;
  }

  AreaTable areas;
  std::unique_ptr<AreaListing> listing;
};

// The fixture's area C:\BBS\UPLOADS made real in a temporary BBS tree, so
// that entries can stand for files on disk.
class AreaOnDiskTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    bbs = std::make_unique<TempBbs>();
    bbs->MakeDir("BBS/UPLOADS");
  }
  void TearDown() override {
    bbs.reset();
    EditorFixture::TearDown();
  }

  std::unique_ptr<TempBbs> bbs;
};

// How many times `needle` occurs in `text`.
inline int Occurrences(std::string_view text, std::string_view needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// The row (2..22) whose marker column shows the highlight marker, 0 if none.
inline int HighlightRow(const VtScreen& screen, int markerColumn = 4) {
  for (int row = 2; row <= 22; ++row) {
    const char c = screen.At(markerColumn, row).ch;
    if (c == '*' || c == '#') return row;
  }
  return 0;
}

// Expects the cell's colours to be the PC pair (fg, bg) as the caller sees it.
inline void ExpectPcColors(const VtScreen& screen, int col, int row, int fg, int bg) {
  const Cell cell = screen.At(col, row);
  EXPECT_EQ(cell.fg, AnsiOfPc(fg % 8)) << "fg at column " << col << " row " << row;
  EXPECT_EQ(cell.bold, BoldOfPc(fg)) << "bold at column " << col << " row " << row;
  EXPECT_EQ(cell.bg, AnsiOfPc(bg)) << "bg at column " << col << " row " << row;
}

}  // namespace kvl::test
