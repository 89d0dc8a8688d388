// F: find an entry by text or by a file-name pattern.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

void FindEntry(EditorState& state);
// The first matching line at or after line, or -1 (line adjusted in place).
void FindFrom(EditorState& state, const std::string& text, int& line);
// The 12-character expanded form of a name or pattern.
std::string ExpandFileName(std::string name);

// The search text (at most 78 characters) and the line the last search
// stopped on. Both live for the whole program run, across editing runs and
// areas: empty and 1 at program start.
const std::string& FindText();
int FindLine();
// Puts both back as they are at program start (tests start from there).
void ResetFindMemory();

}  // namespace kvl
