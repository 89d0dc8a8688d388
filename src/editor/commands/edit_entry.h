// E and O: edit the current comment or description, or overwrite it with another line's.
#pragma once

#include "editor/core/editor_state.h"
#include "store/catalogue_format.h"

namespace kvl {

void EditEntry(EditorState& state);
void OverwriteDescription(EditorState& state);

// DescriptionFieldWidth (store/catalogue_format.h) is the most characters E
// lets a description have.

}  // namespace kvl
