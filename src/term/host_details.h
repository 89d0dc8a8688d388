// The host details of a message line for Unix hands: every DOS path the line
// names with the host path behind it, and the system's text for the last
// failure. Used by the lines of a quiet run and of the set-up check, never
// on a caller's screen.
#pragma once

#include <string>

namespace kvl {

// "Unable to open C:\NODIR\X.TXT" becomes "Unable to open C:\NODIR\X.TXT
// (/srv/bbs/NODIR/X.TXT: No such file or directory)". A line that names no
// DOS path on a mapped drive stays as it is. The pending host error is taken
// (and so cleared) by every line.
std::string WithHostDetails(const std::string& line);

}  // namespace kvl
