// The context line of the editor, one text per entry kind.
#include "editor/core/context_line.h"

#include "editor/core/page_display.h"
#include "store/catalogue_format.h"
#include "term/terminal.h"

namespace kvl {

// The returned views point at string literals, so they stay valid after the call.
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
    default:
      // With an empty view the row stays blank, as DrawContextLine has already cleared it.
      return {};
  }
}

void DrawContextLine(const EditorState& state) {
  SetColor(Border);
  GotoXY(1, 24);
  // Cleared before the cases part, so a shorter text leaves no rest of a longer one.
  ClearEol();
  const AreaListing& listing = state.Listing;
  // Tested before any entry is looked up, since CurrentLine is 0 in an empty listing.
  if (listing.Count <= 0) {
    Write(kEmptyListingContext);
  } else if (state.CurrentLine >= 1 && state.CurrentLine <= listing.Count &&
             listing.Slots[state.CurrentLine] != nullptr) {
    const FileEntry& entry = listing.Entry(state.CurrentLine);
    // A long name cut on the page is shown here whole instead.
    const std::string_view name = entry.Kind == EntryKind::Comment ? std::string_view() : ShownName(entry);
    // A comment line comes here with an empty name, length 0, and so gets the text of its kind.
    if (name.size() > FileName::kInPlace) {
      Write(WholeNameText(name));
    } else {
      Write(ContextLine(entry.Kind));
    }
  }
}

}  // namespace kvl
