// The eight colour roles of the screen, each a (foreground, background) pair of
// PC text colour numbers in the settings.
#pragma once

#include <cstdint>

namespace kvl {

enum ColorRole : uint8_t {
  Normal = 0,
  Special = 1,
  Border = 2,
  LineNumber = 3,
  MarkedLineNumber = 4,
  SelectedLineNumber = 5,
  MarkedSelectedLineNumber = 6,
  Error = 7,
};

// A colour number that stands for the terminal's own default colour (the
// local terminal's colours before the program started, which it restores at
// the exit screen).
inline constexpr uint8_t kTerminalDefaultColor = 254;

struct ColorPair {
  uint8_t fg = 255;  // 0..15; 255 leaves the colours as they are
  uint8_t bg = 255;  // 0..7
};

}  // namespace kvl
