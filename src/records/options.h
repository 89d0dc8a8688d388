// Start-up options: karvel.cfg, then the switches of KVLOPT, then the command
// line with its list argument and SEND statement.
#pragma once

#include <cstddef>
#include <string>

#include "records/settings.h"

namespace kvl {

// Only this many characters of KVLOPT are read.
inline constexpr std::size_t kOptionVariableLength = 128;

// Applies karvel.cfg (ReadConfigFile), then KVLOPT, then the command-line
// parameters (dos::ParamStr) to `settings`, and doubles Delay1 in Local mode.
// list: the area list file or BBS directory named (DOS form, capitals; ""
// when none). statement: the SEND statement of the command line, each word
// followed by one blank ("" when none); BatchSend is set with it.
void ReadOptions(std::string& list, std::string& statement);

// True when `c` (either case) is one of the switch letters A B C D H I L N U Z;
// applies it to `target`. Any other character is ignored (false).
bool ApplySwitch(char c, Settings& target);

// The first word of KVLOPT or the command line that ReadOptions found to be a
// host path on no mapped drive, as it was given; "" when there is none. Such
// a path has no DOS form: read as a rooted path on the current drive it would
// name another file (an export written to the wrong place), so start-up
// refuses it.
const std::string& HostPathOnNoDrive();

// True when the DOS path is the DOS form of a host path given in KVLOPT or on
// the command line by the last ReadOptions (/srv/www/list.txt on C=/ is
// C:\srv\www\list.txt): a file made under that name keeps the spelling it
// was given, where a DOS path's new names are made in capitals.
bool IsHostSpelled(const std::string& dosPath);

// One word of KVLOPT or of the command line as the option rules see it: an
// optional "-" prefix removed, "/" removed when exactly one character follows
// it; a longer word that starts with "/" is a host path and is turned into its
// DOS form (C:\...), its names in their host case. Any other result is in
// capitals.
std::string OptionWord(const std::string& raw);

}  // namespace kvl
