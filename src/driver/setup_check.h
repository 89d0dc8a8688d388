// The set-up check (--check): start-up runs exactly as for a session (the
// drive map, karvel.cfg, KVLOPT, the command line and the area source), every
// area is loaded to be counted, nothing is written, and a plain report of
// what was found goes to standard output.
#pragma once

namespace kvl {

// The exit code of a check that found something to mend: a karvel.cfg line
// that is ignored, an area that cannot be used, a list argument that names
// nothing, another start-up message.
inline constexpr int kCheckFoundProblems = 9;

// Runs the check (the parameters are already set); returns the exit code: 0
// when everything is usable, the code of a start-up failure (1, 2, 10, 11),
// or kCheckFoundProblems.
int RunSetUpCheck();

}  // namespace kvl
