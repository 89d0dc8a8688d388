// G: write the listing and build it again from the disk.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void RegenerateArea(EditorState& state);

}  // namespace kvl
