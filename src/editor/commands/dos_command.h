// C: run a DOS command in the area's directory.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void RunDosCommand(EditorState& state);

}  // namespace kvl
