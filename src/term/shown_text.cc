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

constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kPastC1 = 0xA0;

// The length of the well-formed UTF-8 character at the head of the text (no
// overlong form, no surrogate, nothing past U+10FFFF), or 0.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

// True for the UTF-8 form of U+0080..U+009F.
bool IsUtf8C1(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < kPastC1;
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

std::string PrintableLine(std::string_view line, bool utf8Output) {
  std::string shown;
  shown.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    const std::size_t length = utf8Output && byte >= kFirstC1 ? Utf8CharacterLength(line.substr(i)) : 0;
    if (length > 0) {
      const std::string_view character = line.substr(i, length);
      if (IsUtf8C1(character)) {
        shown += '.';
      } else {
        shown.append(character);
      }
      i += length;
      continue;
    }
    shown += IsControlByte(line[i]) || (byte >= kFirstC1 && byte < kPastC1) ? '.' : line[i];
    ++i;
  }
  return shown;
}

}  // namespace kvl
