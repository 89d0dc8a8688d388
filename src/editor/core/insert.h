// I, Ins, 0: insert an empty comment line.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void InsertEntry(EditorState& state);
// Row 24 in the Error colours: " *** Max Entries in Files.BBS is" with the
// limit, and a key: what a full listing answers to a new line.
void ReportListingFull(int limit);

}  // namespace kvl
