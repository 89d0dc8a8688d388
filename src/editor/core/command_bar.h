// Row 23 of the editor screen: the command bar.
#pragma once

#include <string>

namespace kvl {

// The command bar text, 77 characters; "dosCmd" (characters 58 to 63) is six
// minus signs when the operator has no sysop rights.
std::string CommandBar();

// Writes the command bar on row 23 in the Border colours (cursor to column 1,
// clear to the end of the row, then the text). Leaves Border selected.
void DrawCommandBar();

// The same in the colour already selected (the start of an editing run, right
// after row 1 was drawn in the Border colours).
void WriteCommandBarRow();

}  // namespace kvl
