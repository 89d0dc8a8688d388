// I, Ins, 0: an empty comment line before or after the current line, for the
// edit commands to fill in.
#include "editor/core/insert.h"

#include <memory>

#include "records/settings.h"
#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {

void ReportListingFull(int limit) {
  GotoXY(1, 24);
  ClearEol();
  SetColor(Error);
  Write(" *** Max Entries in Files.BBS is");
  WriteInt(limit);
  Write(" (press any key) ");
  WaitForAnyKey();
  SetColor(Normal);
}

void InsertEntry(EditorState& state) {
  AreaListing& listing = state.Listing;
  const int limit = settings.MaxFbbsEntries;
  if (listing.Count >= limit) {
    ReportListingFull(limit);
    return;
  }

  uint8_t key;
  do {
    OpenPromptLine();
    Write("insert Before or After current line? ");
    key = ReadPromptKey();
  } while (key != kEnter && key != kEscape && key != 'A' && key != 'B');
  if (key == kEscape) return;

  if (key != 'B') ++state.CurrentLine;
  // In an empty listing the new line is line 1, whatever the answer.
  if (listing.Count == 0) state.CurrentLine = 1;

  // The table has room up to the setting; a listing made smaller grows.
  if (listing.Capacity() <= listing.Count) listing.Slots.resize(listing.Count + 2);
  for (int line = listing.Count; line >= state.CurrentLine; --line) {
    listing.Slots[line + 1] = std::move(listing.Slots[line]);
  }
  auto entry = std::make_unique<FileEntry>();
  entry->Kind = EntryKind::Comment;
  entry->Marked = false;
  listing.Slots[state.CurrentLine] = std::move(entry);

  if (state.CurrentLine < state.TopLine || state.CurrentLine >= state.TopLine + PageSize) {
    state.TopLine = state.CurrentLine;
  }
  ++listing.Count;
  state.RedrawPage = true;
  listing.Changed = true;
}

}  // namespace kvl
