// M and #: move entries within the listing or to another area.
#pragma once

#include <functional>

#include "editor/core/editor_state.h"
#include "editor/core/line_range.h"

namespace kvl {

void MoveOrCopy(EditorState& state);
void MoveEntryToArea(EditorState& state);
// The target area prompt; the area number, or -1 for Escape.
int ChooseTargetArea(EditorState& state, void (*writePrompt)(EditorState&), int column);
// The same with a prompt that needs more than the state (the range's words).
int ChooseTargetAreaWith(EditorState& state, const std::function<void()>& writePrompt, int column);

// Puts the entries the range chooses, in their order, in front of line
// `before` (1..Count + 1), keeping the order of all the others.
void ReorderEntries(AreaListing& listing, const LineRange& range, int before);

}  // namespace kvl
