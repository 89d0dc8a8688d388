// Row 1 of the editor screen: the area's folder and description.
#pragma once

#include <cstddef>
#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

// The area's path and directory name, five blanks and the listing's
// DirDescription, not yet cut. An area missing from the table gives only the
// blanks and the description.
std::string AreaHeaderText(const EditorState& state);

// The column where a header of that length starts when centred: (80 - length)
// div 2, at least 1.
int HeaderColumn(std::size_t length);

// Writes row 1 in the Border colours: cleared, then HeaderText centred.
// Leaves Border selected.
void DrawHeader(const EditorState& state);

}  // namespace kvl
