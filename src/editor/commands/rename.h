// R: rename a file entry and its file.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

void RenameEntry(EditorState& state);
// A name a file line may take: the MS-DOS 8.3 form with the characters DOS
// allows, one that FILES.BBS reads back as a file line, and none of the
// area's own catalogue files.
bool IsValidFileName(const std::string& name);

}  // namespace kvl
