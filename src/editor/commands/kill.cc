// K, Del and .: lines leave the listing, and the files of present entries and
// orphans leave the disk. CompactListing closes the gaps afterwards; the
// transfer to another area uses it as well.
#include "editor/commands/kill.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "editor/core/work_in_hand.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "term/input.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// Y or N; every other key is ignored. A caller who has gone answers N.
bool ConfirmedDelete() {
  for (;;) {
    const uint8_t key = ReadPromptKey();
    if (CallerGone()) return false;
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// Row 24 in the Error colours until a key is pressed. An extended key is
// read whole: its scan code is no command for the editor.
void ShowEraseFailure(const std::string& path, const std::string& message) {
  SetColor(Error);
  GotoXY(1, 24);
  ClearEol();
  // A long file name may make the path longer than the row.
  Write("Erase - " + NameInMessage(path, 79 - std::string_view("Erase -  (press key) ").size() - message.size()) + message +
        " (press key) ");
  ReadPromptKey();
  SetColor(Normal);
}

// Deletes the file of a present entry or an orphan; false (after the
// message) when it could not be deleted.
bool EraseFile(const EditorState& state, const FileEntry& entry) {
  const AreaRecord* area = state.Areas.Area(state.Listing.AreaNumber);
  if (area == nullptr) {
    // Without its area the file has no folder: nothing is deleted anywhere
    // else in its place.
    ShowEraseFailure(entry.Name.str(), IoErrorMessage(dos::kPathNotFound));
    return false;
  }
  const std::string path = area->Folder() + "\\" + entry.Name.str();
  if (dos::DeleteFile(path)) return true;
  std::string name;
  std::string message;
  if (!IoErrorText(path, name, message)) message = IoErrorMessage(dos::kAccessDenied);
  ShowEraseFailure(path, message);
  return false;
}

}  // namespace

void CompactListing(EditorState& state) {
  AreaListing& listing = state.Listing;
  // One pass: every filled slot moves down over the empty ones before it, in
  // order, which is the same as closing each run of gaps in turn.
  int kept = 0;
  for (int i = 1; i <= listing.Count; ++i) {
    if (listing.Slots[i] == nullptr) continue;
    ++kept;
    if (kept != i) listing.Slots[kept] = std::move(listing.Slots[i]);
  }
  for (int i = kept + 1; i <= listing.Count; ++i) listing.Slots[i].reset();
  listing.Count = kept;
  if (state.CurrentLine > listing.Count) state.CurrentLine = listing.Count;
}

void KillEntries(EditorState& state) {
  AreaListing& listing = state.Listing;
  // An empty listing has nothing to kill: no question is asked.
  if (listing.Count <= 0) return;

  SetColor(Special);
  const LineRange range = AskLineRange(state, "Kill ", false);
  if (range.Answer == kEscape) return;

  GotoXY(1, 24);
  ClearEol();
  Write("Verify that you want to DELETE the " + range.Phrase + "? (y/n) ");
  if (!ConfirmedDelete()) return;

  const int first = std::max(range.First, 1);
  const int last = std::min(range.Last, listing.Count);
  bool removedAny = false;
  // Removed lines leave empty slots until the gaps are closed below; a caller
  // who goes at an Erase message in between gets a whole listing written.
  WorkInHand inHand([&state] { CompactListing(state); });
  for (int i = first; i <= last; ++i) {
    std::unique_ptr<FileEntry>& slot = listing.Slots[i];
    if (slot == nullptr || !(range.ByRange || slot->Marked)) continue;
    const EntryKind kind = slot->Kind;
    // The file goes first: a line whose file could not be deleted stays.
    if ((kind == EntryKind::Present || kind == EntryKind::Orphan) && !EraseFile(state, *slot)) break;
    // An orphan is not in FILES.BBS: removing it changes nothing written.
    if (kind != EntryKind::Orphan) listing.Changed = true;
    slot.reset();
    removedAny = true;
  }

  if (!removedAny) return;
  state.RedrawPage = true;
  CompactListing(state);
  // The page never starts after the line that lets it end at the last line:
  // a kill at the end of the listing pulls the page back, so that it stays
  // full and the cursor stays on it. An empty listing shows its page from 1.
  state.TopLine = std::max(1, std::min(state.TopLine, listing.Count - PageSize + 1));
}

}  // namespace kvl
