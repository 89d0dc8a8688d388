// Fuzz target: text from files on its way to a terminal. The input is the
// text: what Write sends to a screen (ColorCodesOnly) and what a line on
// standard output or error gets (PrintableLine, for UTF-8 output and other).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_tree.h"
#include "term/shown_text.h"

using namespace kvl;

namespace {

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7f; }

// Every ESC left begins a colour sequence: ESC [, digits and ";", m.
bool OnlyColourSequences(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b != 0x1b) {
      if (IsControl(b)) return false;
      continue;
    }
    std::size_t j = i + 1;
    if (j >= text.size() || text[j] != '[') return false;
    for (++j; j < text.size() && (text[j] == ';' || (text[j] >= '0' && text[j] <= '9')); ++j) {
    }
    if (j >= text.size() || text[j] != 'm') return false;
    i = j;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string shown = ColorCodesOnly(text);
  fuzz::Check(shown.size() == text.size(), "the screen's text keeps its length");
  fuzz::Check(OnlyColourSequences(shown), "no control byte but the ESC of a colour sequence");
  fuzz::Check(ColorCodesOnly(shown) == shown, "text shown once is shown as it is");

  for (const bool utf8 : {true, false}) {
    const std::string line = PrintableLine(text, utf8);
    bool clean = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(line[i]);
      if (IsControl(b)) clean = false;
      if (!utf8 && b >= 0x80 && b < 0xa0) clean = false;
      if (utf8 && b == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
          static_cast<unsigned char>(line[i + 1]) < 0xa0) {
        clean = false;
      }
    }
    fuzz::Check(clean, "a line holds no C0 or C1 control");
    fuzz::Check(PrintableLine(line, utf8) == line, "a line shown once is shown as it is");
  }
  return 0;
}
