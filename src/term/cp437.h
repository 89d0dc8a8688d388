// CP437, the PC's character set: bytes 128 to 255 of descriptions and frames
// as Unicode text for a UTF-8 terminal, and as bytes for one that is not.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvl {

// The UTF-8 form of each byte 128..255 (index byte - 128), converted once
// with iconv. Empty strings when the host's iconv has no CP437.
const std::array<std::string, 128>& Cp437Utf8Table();

// The length of the UTF-8 character a lead byte starts (2 to 4); 0 for a
// byte that starts none (ASCII, a continuation byte, 0xc0, 0xc1, 0xf5..).
std::size_t Utf8LengthOfLead(uint8_t lead);

// The code point of one complete UTF-8 character (its bytes, 1 to 4).
uint32_t CodepointOfUtf8(std::string_view character);

// The CP437 byte (128..255) of a Unicode code point, -1 when CP437 has no
// such character above 127.
int Cp437OfCodepoint(uint32_t codepoint);

// Bytes with 128..255 replaced by their UTF-8 form; other bytes unchanged.
std::string Cp437ToUtf8(std::string_view bytes);

// Bytes for a terminal that is not UTF-8: 128..159 are shown as ".", since
// such a terminal takes them as the 8-bit forms of ESC [ (155), ESC ] (157),
// ESC P (144) and the other C1 controls; other bytes unchanged.
std::string Cp437ForEightBitTerminal(std::string_view bytes);

// Whether the user's locale writes UTF-8, asked without changing the
// program's own locale: a terminal or a log that shows what the program
// writes then takes UTF-8.
bool LocaleWritesUtf8();

}  // namespace kvl
