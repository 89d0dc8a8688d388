// CP437 to UTF-8 through iconv; CP437 for a terminal that is not UTF-8.
#include "term/cp437.h"

#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <unordered_map>

namespace kvl {

// Entry i is the UTF-8 form of byte 128 + i. The table is built once, on the first call; an entry
// stays empty when iconv cannot be opened or refuses the byte, so users must test for that.
const std::array<std::string, 128>& Cp437Utf8Table() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> result;
    iconv_t cd = iconv_open("UTF-8", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return result;
    for (int i = 0; i < 128; ++i) {
      char in = static_cast<char>(128 + i);
      char out[8];
      char* inPtr = &in;
      char* outPtr = out;
      std::size_t inLeft = 1;
      std::size_t outLeft = sizeof out;
      // Puts the descriptor back in its initial state, so a byte that failed leaves nothing behind
      // for the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
        // iconv has moved outPtr just past the last byte it wrote.
        result[i].assign(out, outPtr);
      }
    }
    iconv_close(cd);
    return result;
  }();
  return table;
}

// The length counts the lead itself. ASCII gives 0 too, as do continuation bytes and leads no
// well-formed sequence has.
std::size_t Utf8LengthOfLead(uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Expects one whole, well-formed character: continuation bytes are masked, not checked. E2 96 88
// gives 0x2, then 0x96, then 0x2588.
uint32_t CodepointOfUtf8(std::string_view character) {
  if (character.empty()) return 0;
  const uint8_t lead = static_cast<uint8_t>(character[0]);
  if (character.size() == 1) return lead;
  uint32_t codepoint = character.size() == 2 ? lead & 0x1fu : character.size() == 3 ? lead & 0x0fu : lead & 0x07u;
  for (std::size_t i = 1; i < character.size(); ++i) {
    codepoint = (codepoint << 6) | (static_cast<uint8_t>(character[i]) & 0x3fu);
  }
  return codepoint;
}

// Searches the upper half only, so an ASCII codepoint also gives -1.
int Cp437OfCodepoint(uint32_t codepoint) {
  static const std::unordered_map<uint32_t, int> bytes = [] {
    std::unordered_map<uint32_t, int> result;
    const auto& table = Cp437Utf8Table();
    for (int i = 0; i < 128; ++i) {
      // Leaves out empty entries, which would otherwise be filed under codepoint 0.
      if (table[i].size() >= 2) result.emplace(CodepointOfUtf8(table[i]), 128 + i);
    }
    return result;
  }();
  const auto found = bytes.find(codepoint);
  return found == bytes.end() ? -1 : found->second;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  const auto& table = Cp437Utf8Table();
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 128 && !table[byte - 128].empty()) {
      out += table[byte - 128];
    } else {
      out += c;
    }
  }
  return out;
}

// Bytes 128 to 159 are C1 control codes on many eight-bit terminals (0x9B starts a control
// sequence). One dot replaces each, so the length stays the same.
std::string Cp437ForEightBitTerminal(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 128 && byte < 160) c = '.';
  }
  return out;
}

bool LocaleWritesUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  // Copied before freelocale, which may invalidate the returned text.
  const std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace kvl
