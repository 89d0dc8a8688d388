// Colour codes kept, other escapes and control bytes shown as dots.
#include "term/shown_text.h"

namespace kvl {
namespace {

constexpr char kEsc = '\x1b';

// The length of the colour sequence at the head of the text, or 0.
std::size_t ColorSequenceLength(std::string_view text) {
  if (text.size() < 3 || text[0] != kEsc || text[1] != '[') return 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'm') return i + 1;
    if ((c < '0' || c > '9') && c != ';') return 0;
  }
  return 0;  // cut short: the terminal would take the text behind it in
}

}  // namespace

std::string ColorCodesOnly(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != kEsc) {
      shown += text[i++];
      continue;
    }
    const std::size_t color = ColorSequenceLength(text.substr(i));
    if (color == 0) {
      shown += '.';
      ++i;
    } else {
      shown.append(text.substr(i, color));
      i += color;
    }
  }
  return shown;
}

std::string ControlBytesAsDots(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '.';
  }
  return shown;
}

}  // namespace kvl
