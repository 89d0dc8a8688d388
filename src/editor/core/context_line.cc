// The context line of the editor, one text per entry kind.
#include "editor/core/context_line.h"

#include "term/terminal.h"

namespace kvl {

std::string_view ContextLine(EntryKind kind) {
  switch (kind) {
    case EntryKind::Comment:
      return "                     Edit   or   Overwrite the comment ";
    case EntryKind::Present:
      return "   Rename   Edit/daTe/Overwrite description   View   Abandon   Kill   area#   ";
    case EntryKind::Missing:
      return "                   Rename     Edit/Overwrite description ";
    case EntryKind::Orphan:
      return "                        area#      View      Adopt ";
    // DrawContextLine writes this empty text over a row it has already cleared, so such a kind
    // leaves row 24 blank.
    default:
      return {};
  }
}

void DrawContextLine(const EditorState& state) {
  SetColor(Border);
  GotoXY(1, 24);
  ClearEol();
  const AreaListing& listing = state.Listing;
  // An empty listing is tested first because CurrentLine is then 0: the range check below would
  // reject it and the row would stay blank without the Insert hint.
  if (listing.Count <= 0) {
    Write(kEmptyListingContext);
  } else if (state.CurrentLine >= 1 && state.CurrentLine <= listing.Count &&
             listing.Slots[state.CurrentLine] != nullptr) {
    // Reached only for a line within 1..Count whose slot is filled, since Entry is read here;
    // otherwise the row stays cleared.
    Write(ContextLine(listing.Entry(state.CurrentLine).Kind));
  }
}

}  // namespace kvl
