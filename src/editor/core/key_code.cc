// Turning the keys that GetKey delivers into the editor's command codes.
#include "editor/core/key_code.h"

#include "term/terminal.h"

namespace kvl {

KeyCode CommandKeyOf(uint8_t first, bool secondWaiting, uint8_t second) {
  KeyCode code = first;
  // A byte of 128 or more on its own is no key of the PC keyboard: a UTF-8
  // keyboard sends such bytes for its letters.
  if (first >= 128) return kNoCommand;
  if (first == 0) {
    // A lone 0 stays 0; a scan code of 128 or more has no command code.
    code = (secondWaiting && second < 128) ? static_cast<KeyCode>(128 + second) : kNoCommand;
  }
  if (code >= 'a' && code <= 'z') code = static_cast<KeyCode>(code - 'a' + 'A');
  return code;
}

KeyCode ReadCommandKey() {
  const uint8_t first = GetKey();
  if (first != 0) return CommandKeyOf(first, false, 0);
  if (!KeyWaiting()) return CommandKeyOf(0, false, 0);
  const uint8_t second = GetKey();
  return CommandKeyOf(0, true, second);
}

}  // namespace kvl
