// R: rename a file entry and its file.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

void RenameEntry(EditorState& state);
// The MS-DOS 8.3 form a new name must have.
bool IsValidFileName(const std::string& name);

}  // namespace kvl
