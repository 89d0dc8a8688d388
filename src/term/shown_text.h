// What text from outside the program may put on a terminal. Descriptions,
// comment lines, file names and area descriptions come from uploaders and
// carry the ANSI colour codes a BBS shows its callers; nothing else of theirs
// (a title or clipboard sequence, a hyperlink, device control, a report
// request whose answer would come back as keys) may reach a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

// The text with every ESC that does not begin a complete colour sequence
// (ESC [, digits and ";", m) shown as ".". Every text write goes through
// this (see Write): the program's own colour and cursor codes never travel
// as text.
std::string ColorCodesOnly(std::string_view text);

// The text with every control byte (below 32, and 127) shown as ".": for
// words from the command line, the environment or a system file that a
// message repeats.
std::string ControlBytesAsDots(std::string_view text);

}  // namespace kvl
