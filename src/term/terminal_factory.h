// Makes the terminal of a run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "term/terminal.h"

namespace kvl {

// The remote caller's link: keys from inFd, ANSI output to outFd. A terminal
// inFd goes into raw mode until the terminal is destroyed or suspended.
std::unique_ptr<Terminal> MakeRemoteTerminal(int inFd, int outFd);
// The local terminal (/dev/tty through terminfo); null when there is none, or
// when its terminfo entry cannot place the cursor or clear (TERM=dumb).
std::unique_ptr<Terminal> MakeLocalTerminal();
// A terminal without a screen: the text written is cut into lines (at each
// line end, and where the cursor is moved or the output flushed after some
// text), escape sequences and other control bytes taken out, and each line is
// handed to sink as it ends. Keys are Escape: nothing waits.
using LineSink = std::function<void(const std::string& line)>;
std::unique_ptr<Terminal> MakeLineTerminal(LineSink sink);
// The quiet batch export's: every line that holds text goes to errFd as
// "karvel: " and the text without its outer blanks.
std::unique_ptr<Terminal> MakeQuietTerminal(int errFd);
// Every line goes to outFd as it is, ended by "\n" (the set-up check's
// report).
std::unique_ptr<Terminal> MakeTextTerminal(int outFd);
// Writes all of text to a descriptor (standard output or error).
void WriteAllTo(int fd, std::string_view text);

}  // namespace kvl
