// Edits one line of text in place on row 24.
#pragma once

#include <string>

namespace kvl {

// Edits text (at most maxLen characters on return); ends only with Enter.
void EditField(std::string& text, int maxLen);

}  // namespace kvl
