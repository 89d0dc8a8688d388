// K, Del, .: delete lines and their files.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void KillEntries(EditorState& state);
// Closes the gaps of emptied slots 1..Count and keeps CurrentLine within Count.
void CompactListing(EditorState& state);

}  // namespace kvl
