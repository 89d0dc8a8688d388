// Turns the result of the last file operation into words for the operator.
#pragma once

#include <string>

namespace kvl {

// Reads (and so clears) the I/O result. False when the last operation
// succeeded (name and message untouched); otherwise name := fileName and
// message := the text for the code, e.g. " file not found ".
bool IoErrorText(const std::string& fileName, std::string& name, std::string& message);
// The message text for a code.
std::string IoErrorMessage(int code);

}  // namespace kvl
