// Raw mode for a terminal the program reads keys from, given back on every way
// out: the destructor, exit, and the fatal signals (the handler restores the
// terminal and then lets the signal take its course). Also the hang-up watch:
// SIGHUP and SIGTERM are turned into a descriptor that a key wait can poll.
#pragma once

#include <string>
#include <termios.h>

namespace kvl {

class RawMode {
 public:
  RawMode() = default;
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // Puts fd in raw mode (no echo, no line editing, no signal keys, no CR/LF
  // mapping, byte by byte) when it is a terminal. `resetBytes` are written to
  // fd whenever the mode is given back (the local terminal's colour reset).
  // False when fd is no terminal; nothing is changed then.
  bool Enter(int fd, const std::string& resetBytes = "");
  // Gives the saved mode back; nothing when not in raw mode.
  void Leave();
  bool Active() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};

// Starts the hang-up watch (once per process) and ignores SIGPIPE, so that a
// broken link shows as a failed write. SIGTERM counts as a hang-up too.
// Returns the descriptor that becomes readable when either has come.
int HangupWatchFd();
// The same watch for a run that reads no keys (a quiet export): SIGHUP and
// SIGTERM end the program at its next stop check as a hang-up does (what is
// half made is taken back first), each unless the program was started with
// it ignored (nohup).
void WatchForEndSignals();
// Starts the resize watch (once per process): the descriptor becomes readable
// each time SIGWINCH has come (the terminal was resized).
int ResizeWatchFd();
// True once SIGHUP or SIGTERM has come.
bool HangupSeen();
// True once SIGTERM has come (the program was told to end).
bool TerminationSeen();

}  // namespace kvl
