// Edits one line of text in place on row 24.
#pragma once

#include <string>

namespace kvl {

// Edits text; ends only with Enter. An edited text has at most maxLen
// characters on return; one left as it came keeps all of its characters.
void EditField(std::string& text, int maxLen);

}  // namespace kvl
