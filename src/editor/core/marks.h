// The marking commands: a block (B marks, X unmarks), all lines (Ctrl-B, Ctrl-X), the current line (*).
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void MarkBlock(EditorState& state);  // B or X, by state.LastKey
void MarkAll(EditorState& state);    // Ctrl-B or Ctrl-X, by state.LastKey
void ToggleMark(EditorState& state);

}  // namespace kvl
