// E and O: edit the current comment or description, or overwrite it with another line's.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void EditEntry(EditorState& state);
void OverwriteDescription(EditorState& state);

// The most characters E lets a description have: 59, 48 with SHOW DATE, 79
// with long descriptions (switch U) whatever SHOW DATE says.
int DescriptionFieldWidth();

}  // namespace kvl
