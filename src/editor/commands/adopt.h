// A and Ctrl-A: adopt orphans, abandon listed files.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void AdoptAbandon(EditorState& state);
void AdoptAllOrphans(EditorState& state);

}  // namespace kvl
