// Moves or copies chosen entries and their files into another area.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

// The TransferError: 0 success, 1..8 the step that failed, and
// kTransferListNotInPlace when the new list was written but could not be
// renamed to FILES.BBS (it stays complete in "$file$.bb$").
inline constexpr int kTransferListNotInPlace = 9;

// Carries the chosen entries of lines first..last (the marked ones, or all
// when byRange) and their files into area target: a copy when keep, else a
// move. On success the moved entries have left the listing; after a failure
// every entry is as it was, except that a moved file already in the target
// directory leaves a Missing entry (a moved orphan leaves none).
int TransferEntries(EditorState& state, int first, int last, int source, int target, bool keep,
                    bool byRange);
// Row 24 in the Error colours: text, "   press any key...", a key.
void ShowErrorLine(const std::string& text);

}  // namespace kvl
