// Command codes of the editor: one byte per key, extended keys folded into
// 128 + scan code, letters upper case.
#pragma once

#include <cstdint>

namespace kvl {

using KeyCode = uint8_t;

// A key that selects no command (a lone 0, an extended key whose scan code
// does not fit the code space, or a byte of 128 or more that is not the
// second half of a PC key pair).
inline constexpr KeyCode kNoCommand = 0;

// Extended keys as command codes (128 + scan code).
inline constexpr KeyCode kKeyF1 = 187;
inline constexpr KeyCode kKeyF2 = 188;
inline constexpr KeyCode kKeyF3 = 189;
inline constexpr KeyCode kKeyF4 = 190;
inline constexpr KeyCode kKeyF5 = 191;
inline constexpr KeyCode kKeyF6 = 192;
inline constexpr KeyCode kKeyHome = 199;
inline constexpr KeyCode kKeyUp = 200;
inline constexpr KeyCode kKeyPgUp = 201;
inline constexpr KeyCode kKeyLeft = 203;
inline constexpr KeyCode kKeyRight = 205;
inline constexpr KeyCode kKeyEnd = 207;
inline constexpr KeyCode kKeyDown = 208;
inline constexpr KeyCode kKeyPgDn = 209;
inline constexpr KeyCode kKeyIns = 210;
inline constexpr KeyCode kKeyDel = 211;
inline constexpr KeyCode kKeyAltP = 153;
inline constexpr KeyCode kKeyAltN = 177;
inline constexpr KeyCode kKeyCtrlLeft = 243;
inline constexpr KeyCode kKeyCtrlRight = 244;

// Control keys as command codes.
inline constexpr KeyCode Ctrl(char letter) { return static_cast<KeyCode>(letter & 0x1f); }

// The command code of a key: `first` as GetKey gave it; when it is 0 and a
// second key was waiting, `second` is the scan code behind it.
KeyCode CommandKeyOf(uint8_t first, bool secondWaiting, uint8_t second);

// Reads one key with GetKey (and the scan code behind a 0, when one is
// waiting) and returns its command code.
KeyCode ReadCommandKey();

}  // namespace kvl
