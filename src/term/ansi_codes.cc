// ANSI colour and cursor sequences for the remote caller.
#include "term/ansi_codes.h"

namespace kvl {

int PcToAnsiColor(int pcColor) {
  switch (pcColor) {
    case 1: return 4;
    case 4: return 1;
    case 3: return 6;
    case 6: return 3;
    case 9: return 12;
    case 12: return 9;
    case 11: return 14;
    case 14: return 11;
    default: return pcColor;
  }
}

std::string AnsiSetColors(uint8_t fg, uint8_t bg) {
  std::string out = "\x1b[0m";
  // ESC[0m alone gives the caller's terminal its own colours.
  if (fg == kTerminalDefaultColor) return out;
  int ansiFg = PcToAnsiColor(fg);
  // Only the background values 0..7 are swapped; above 7 a value goes out as
  // it is.
  int ansiBg = bg <= 7 ? PcToAnsiColor(bg) : bg;
  if (ansiFg > 7) {
    out += "\x1b[1m";
    ansiFg -= 8;
  }
  out += "\x1b[" + std::to_string(30 + ansiFg) + ";" + std::to_string(40 + ansiBg) + "m";
  return out;
}

std::string AnsiGotoXY(int col, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace kvl
