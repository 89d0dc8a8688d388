// The editor's help screen: the commands that rows 23 and 24 do not name.
#pragma once

#include <string>
#include <vector>

#include "editor/core/editor_state.h"

namespace kvl {

// The help rows 3 to 18, one text per row ("" for an empty row).
const std::vector<std::string>& HelpRows();

// Shows the help on the page rows, waits for any key (which is not used) and
// asks the loop to draw the page again.
void ShowHelp(EditorState& state);

}  // namespace kvl
