// A and Ctrl-A: adopt orphans, abandon listed files.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void AdoptAbandon(EditorState& state);
void AdoptAllOrphans(EditorState& state);
// Under ADOPT ALL the load has adopted every orphan but those whose names
// would read back as comments: row 24 says once why they stay, as A does,
// and waits for a key. Nothing when there is none; true when it was said.
bool TellOrphansLeftByAdoptAll(const EditorState& state);

}  // namespace kvl
