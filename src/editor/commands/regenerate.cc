// G: the listing goes to FILES.BBS and is then built afresh from the
// directory and that file, so that files added or removed outside the editor
// show up as orphans or missing lines.
#include "editor/commands/regenerate.h"

#include "store/write_back.h"
#include "store/listing.h"
#include "store/loader.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// The writer's code when the new catalogue could not take the old one's
// place (the old one is still there).
constexpr int kRenameIntoPlaceFailed = 5;

void WaitForKey() {
  Write("    press any key ... ");
  WaitForAnyKey();
  SetColor(Normal);
}

}  // namespace

void RegenerateArea(EditorState& state) {
  AreaListing& listing = state.Listing;
  const AreaRecord* area = state.Areas.Area(listing.AreaNumber);
  if (area == nullptr) return;  // no folder to write to or load from
  const std::string folder = area->Folder();

  int result = 0;
  WriteBackFilesBbs(listing, folder, result);
  if (result != 0) {
    // The writer's messages stand from row 10 on. The listing stays as it
    // was, and so does Changed: what could not be written now is written
    // when the area is left. When the rename into place failed the listing
    // counts as changed in any case, so that leaving the area tries again.
    if (result == kRenameIntoPlaceFailed) listing.Changed = true;
    WaitForKey();
    state.RedrawPage = true;
    return;
  }
  // FILES.BBS now holds the listing: should the link be lost during the
  // reload, nothing is left to write back.
  listing.Changed = false;

  // The new listing is built beside the old one, which stays in place until
  // the load has succeeded: a load that fails leaves the listing that was
  // just written, never a part of the area.
  AreaListing fresh(listing.Capacity());
  LoadArea(fresh, folder, result);
  if (result != 0) {
    GotoXY(1, 10);
    ClearEol();
    SetColor(Error);
    Write(" Error ");
    WriteInt(result);
    Write("  Re-generating the Area ");
    WriteLn();
    SetColor(Normal);
    WaitForKey();
    state.RedrawPage = true;
    return;
  }

  listing.Slots.swap(fresh.Slots);  // the old entries go with `fresh`
  listing.Count = fresh.Count;
  listing.Changed = fresh.Changed;  // true when ADOPT ALL adopted orphans
  listing.FilesBbsMissing = fresh.FilesBbsMissing;
  listing.LineEnd = fresh.LineEnd;
  if (state.CurrentLine > listing.Count) state.CurrentLine = listing.Count;
  if (state.CurrentLine < 1 && listing.Count > 0) state.CurrentLine = 1;
  state.RedrawPage = true;
}

}  // namespace kvl
