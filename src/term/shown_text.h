// What text from outside the program may put on a terminal. Descriptions,
// comment lines, file names and area descriptions come from uploaders and
// carry the ANSI colour codes a BBS shows its callers; nothing else of theirs
// (a title or clipboard sequence, a hyperlink, device control, a report
// request whose answer would come back as keys, an answerback request, a
// character set switch, a bell, a cursor move) may reach a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// The text with every control byte (below 32, and 127) shown as ".", except
// an ESC that begins a complete colour sequence (ESC [, digits and ";", m).
// Every text write goes through this (see Write): the program's own colour
// and cursor codes, line ends, backspaces and bells never travel as text.
std::string ColorCodesOnly(std::string_view text);

// True when the text holds a byte below 32 or 127.
bool HoldsControlBytes(std::string_view text);

// The text with every control byte (below 32, and 127) shown as ".": for
// words from the command line, the environment or a system file that a
// message repeats.
std::string ControlBytesAsDots(std::string_view text);

// A line for standard output or standard error, which may be a terminal
// (the set-up check's report, a quiet export's failures): every control byte
// shown as ".", and the C1 controls too, which a terminal takes as ESC [,
// ESC ] and the like. On UTF-8 output those are the characters U+0080 to
// U+009F and every byte 128..159 that is not part of a UTF-8 character
// (other UTF-8 passes); on other output every byte 128..159.
std::string PrintableLine(std::string_view line, bool utf8Output);

}  // namespace kvl
