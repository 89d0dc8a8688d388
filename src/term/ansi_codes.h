// The ANSI sequences a remote caller's terminal receives for the colour and
// cursor operations, and the PC-to-ANSI colour order shared with the local
// terminal.
#pragma once

#include <cstdint>
#include <string>

#include "records/color_role.h"

namespace kvl {

// ANSI orders its colours black, red, green, yellow, blue, magenta, cyan,
// white; the PC blue, green, cyan, red, magenta, brown, grey. PC 1 and 4 swap,
// 3 and 6 swap, and so do the bright forms 9 and 12, 11 and 14; every other
// value keeps its number.
int PcToAnsiColor(int pcColor);

// ESC[0m, then ESC[1m for a bright foreground, then ESC[30+fg;40+bg m. A
// background above 7 goes out as 40 plus the value, unchanged.
std::string AnsiSetColors(uint8_t fg, uint8_t bg);
// ESC[row;colH (row first).
std::string AnsiGotoXY(int col, int row);
inline constexpr const char* kAnsiClearScreen = "\x1b[2J";
inline constexpr const char* kAnsiClearEol = "\x1b[K";

}  // namespace kvl
