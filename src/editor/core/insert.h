// I, Ins, 0: insert an empty comment line.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void InsertEntry(EditorState& state);

}  // namespace kvl
