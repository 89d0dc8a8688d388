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
// Ctrl-L draws the screen again (WithRedraw).
std::unique_ptr<Terminal> MakeRemoteTerminal(int inFd, int outFd);
// The local terminal (/dev/tty through terminfo); null when there is none, or
// when its terminfo entry cannot place the cursor or clear (TERM=dumb).
// Smaller than 80x25, it says so on one line at a key wait and waits until it
// is made larger; a resize and Ctrl-L draw the screen again (WithRedraw).
std::unique_ptr<Terminal> MakeLocalTerminal();
// Keeps an image of what the terminal shows and draws it all again when the
// key kRedrawKey (Ctrl-L) arrives at a key wait, which then goes on: the key
// never reaches the program.
std::unique_ptr<Terminal> WithRedraw(std::unique_ptr<Terminal> terminal);

// A terminal without a screen: the text written is cut into lines (at each
// line end, and where the cursor is moved or the output flushed after some
// text), escape sequences and other control bytes taken out, and each line is
// handed to sink as it ends. Keys are Escape: nothing waits.
using LineSink = std::function<void(const std::string& line)>;
std::unique_ptr<Terminal> MakeLineTerminal(LineSink sink);
// The quiet batch export's: every line that holds text goes to errFd as
// "karvel: " and the text without its outer blanks. Both this one and the
// next show no C1 control either (PrintableLine, for the locale's output).
std::unique_ptr<Terminal> MakeQuietTerminal(int errFd);
// Every line goes to outFd as it is, ended by "\n" (the set-up check's
// report).
std::unique_ptr<Terminal> MakeTextTerminal(int outFd);
// Writes all of text to a descriptor (standard output or error).
void WriteAllTo(int fd, std::string_view text);

}  // namespace kvl
