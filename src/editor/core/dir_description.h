// Ctrl-E: edit the area's DIR.BBS description.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void EditDirDescription(EditorState& state);

}  // namespace kvl
