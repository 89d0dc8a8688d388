// The calls of the terminfo library the local terminal makes. The library
// is loaded when a local terminal is first set up, not at every start: a
// door (the program as every caller of a BBS starts it) never uses it, and
// having it loaded cost each start about 60 us.
#pragma once

#include <term.h>

namespace kvl {

struct TerminfoCalls {
  decltype(&::setupterm) setupterm = nullptr;
  decltype(&::tigetstr) tigetstr = nullptr;
  decltype(&::tigetnum) tigetnum = nullptr;
  decltype(&::tiparm) tiparm = nullptr;
};

// The library's calls, loaded on the first request; null when the library or
// one of its calls cannot be had (no local terminal can be driven then).
const TerminfoCalls* LoadedTerminfo();

}  // namespace kvl
