// V: view the current file as text or as a hex dump.
#pragma once

#include <string>

#include "editor/core/editor_state.h"
#include "platform/held_directories.h"

namespace kvl {

void ViewEntry(EditorState& state);
// Views a file by its DOS path. With Reach::HeldDirectories (a caller
// without sysop rights) only a file directly in an area's directory is
// shown, judged on what each open found.
void ViewFile(const std::string& path, dos::Reach reach = dos::Reach::Anywhere);

}  // namespace kvl
