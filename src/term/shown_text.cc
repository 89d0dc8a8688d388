// Colour codes kept, other escapes and control bytes shown as dots.
#include "term/shown_text.h"

namespace kvl {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kDel = '\x7f';

bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == kDel; }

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

bool HoldsControlBytes(std::string_view text) {
  for (char c : text) {
    if (IsControlByte(c)) return true;
  }
  return false;
}

std::string ColorCodesOnly(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t color = text[i] == kEsc ? ColorSequenceLength(text.substr(i)) : 0;
    if (color > 0) {
      shown.append(text.substr(i, color));
      i += color;
    } else {
      shown += IsControlByte(text[i]) ? '.' : text[i];
      ++i;
    }
  }
  return shown;
}

std::string ControlBytesAsDots(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (IsControlByte(c)) c = '.';
  }
  return shown;
}

}  // namespace kvl
