// V: view the current file as text or as a hex dump.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

void ViewEntry(EditorState& state);
void ViewFile(const std::string& path);

}  // namespace kvl
