// Makes the terminal of a run.
#pragma once

#include <memory>

#include "term/terminal.h"

namespace kvl {

// The remote caller's link: keys from inFd, ANSI output to outFd. A terminal
// inFd goes into raw mode until the terminal is destroyed or suspended.
std::unique_ptr<Terminal> MakeRemoteTerminal(int inFd, int outFd);
// The local terminal (/dev/tty through terminfo); null when there is none, or
// when its terminfo entry cannot place the cursor or clear (TERM=dumb).
std::unique_ptr<Terminal> MakeLocalTerminal();
// A quiet batch export's terminal: nothing is shown; every line of text
// written goes to errFd as one plain line ("karvel: " and the text, without
// escape codes or other control bytes). Keys are Escape.
std::unique_ptr<Terminal> MakeQuietTerminal(int errFd);

}  // namespace kvl
