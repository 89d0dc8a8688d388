// The operator's words for the result of the last file operation.
#include "term/io_error_text.h"

#include "platform/io_result.h"

namespace kvl {

// Turns numeric I/O results into fixed phrases, with IoErrorText taking the pending result and
// filling its outputs only when that is not 0. A code without a phrase keeps its number in the
// text, so 7 gives " -> unknown I/O error: 7".
std::string IoErrorMessage(int code) {
  switch (code) {
    case 2: return " file not found ";
    case 3: return " path not found ";
    case 4: return " too many open files ";
    case 5: return " file access denied ";
    case 6: return " invalid file handle ";
    case 12: return " invalid access code ";
    case 15: return " invalid drive number ";
    case 16: return " cannot remove current directory ";
    case 17: return " cannot rename across drives ";
    case 100: return " disk read error ";
    case 101: return " disk write error ";
    case 102: return " file not assigned ";
    case 103: return " file not open ";
    case 104: return " file not open for input ";
    case 105: return " file not open for output ";
    case 106: return " invalid numeric format ";
    default: return " -> unknown I/O error: " + std::to_string(code);
  }
}

bool IoErrorText(const std::string& fileName, std::string& name, std::string& message) {
  // Taken once into a local, because reading clears it: both the test and the message need the
  // same value.
  int code = dos::TakeIoResult();
  if (code == 0) return false;
  name = fileName;
  message = IoErrorMessage(code);
  return true;
}

}  // namespace kvl
