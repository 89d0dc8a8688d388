// Turns the byte sequences that terminals send for cursor, editing and
// function keys into the PC key pairs (0, scan code) the program reads.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// PC scan codes of the extended keys.
namespace scan {
inline constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kAltN = 49, kAltP = 25;
// No PC key has it: a UTF-8 caller typed a character that CP437 has not (or
// bytes that are no UTF-8 character).
inline constexpr uint8_t kNotCp437 = 255;
}  // namespace scan

// One byte sequence and the key codes it stands for.
struct KeyMapping {
  std::string bytes;
  std::string keys;
};

// The extended key pair for a scan code: 0 then the code.
std::string PcKey(uint8_t scanCode);

class KeyDecoder {
 public:
  KeyDecoder() = default;
  explicit KeyDecoder(std::vector<KeyMapping> table);

  // Adds a sequence unless the table already knows it (the first mapping of a
  // sequence wins). Empty sequences are ignored.
  void Add(std::string bytes, std::string keys);

  // Decodes the head of `pending`: appends the key codes of the head to
  // `keys` and returns how many bytes it used. Returns 0 (nothing used) when
  // the head may still grow into a longer sequence and `final` is false. With
  // `final` (no more bytes can join in time) an unfinished sequence goes out
  // byte for byte, starting with its first byte. A byte that starts no known
  // sequence is its own key.
  //
  // A complete control sequence that the table does not know (ESC [,
  // parameter and intermediate bytes, a final byte from @ to ~; ESC O and one
  // byte) is used up whole and gives no key, so that neither an unknown key
  // nor a terminal's answer to a query ever arrives as typed text. The xterm
  // forms with a modifier (ESC [ 1 ; m X and ESC [ n ; m ~) give the key of
  // the form without it (ESC [ X or ESC O X, ESC [ n ~), unless the table
  // names the modified form itself (Ctrl-Left and Ctrl-Right).
  //
  // A string a terminal sends as an answer (OSC, DCS, APC, PM, SOS: ESC ],
  // ESC P, ESC _, ESC ^, ESC X or the 8-bit codes 0x9d, 0x90, 0x9f, 0x9e,
  // 0x98) is used up whole, to BEL or ST, and gives no key; one that has not
  // ended within 4 KiB ends there, and one cut off by `final` is used up as
  // far as it came. A UTF-8 character and a PC key pair (0 and a byte) are
  // taken together and go out as their bytes, so that none of their bytes is
  // taken for the start of a string or a sequence.
  std::size_t Decode(std::string_view pending, bool final, std::string& keys) const;

  // A UTF-8 caller's keys: each UTF-8 character is one key, its CP437 byte
  // (128 to 255) where CP437 has it, else the pair (0, scan::kNotCp437); so
  // is every other byte of 128 or more. Off: the bytes go out as they came.
  void DecodeUtf8Characters(bool on) { utf8Characters_ = on; }

 private:
  const KeyMapping* Find(std::string_view bytes) const;
  // The keys of a complete sequence the table does not name: those of its
  // form without a modifier, or none.
  std::string UnmodifiedKeys(std::string_view sequence) const;

  std::vector<KeyMapping> table_;
  std::bitset<256> leads_;  // first bytes of the sequences
  bool utf8Characters_ = false;
};

// The sequences a remote caller's ANSI or VT terminal sends, and its Backspace
// (127) as the key 8.
std::vector<KeyMapping> RemoteKeyTable();
// The xterm, rxvt and Linux console forms of the local terminal's keys, its
// Backspace (127) as the key 8, Ctrl-Left/Right and Alt-N/P. The local
// terminal adds the keys of its terminfo entry to these.
std::vector<KeyMapping> LocalKeyTable();

}  // namespace kvl
