// J: jump to a line.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void JumpToLine(EditorState& state);

}  // namespace kvl
