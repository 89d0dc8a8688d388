// Row 24 while the editor waits for a command: the commands that fit the
// current line.
#pragma once

#include <string_view>

#include "editor/core/editor_state.h"
#include "store/listing.h"

namespace kvl {

// The context text for an entry kind; empty for kinds that have none.
std::string_view ContextLine(EntryKind kind);

// The context text of an empty listing (every line killed).
inline constexpr std::string_view kEmptyListingContext =
    "                      The listing is empty:   Insert   reGen   Quit ";

// Writes row 24 in the Border colours: cleared, then the context text of the
// current line (of the empty listing when Count is 0), or for a file line
// whose name is cut on the page, its whole name (WholeNameText). Leaves
// Border selected.
void DrawContextLine(const EditorState& state);

}  // namespace kvl
