// Long work of this layer (reading a large file, searching a large
// directory, copying a file) asks now and then whether the program has been
// told to end. The terminal layer installs the question and the answer: a
// hang-up or SIGTERM seen ends the program the way a gone caller does, within
// a fraction of a second whatever the work. With nothing installed the work
// goes on.
#pragma once

namespace kvl::dos {

struct StopCheck {
  bool (*requested)() = nullptr;  // true once the program has been told to end
  void (*end)() = nullptr;        // ends it (may return: the end comes later)
  // A descriptor that becomes readable when the program is told to end, for
  // a wait that blocks (for a child process); nullptr or -1: none.
  int (*watchFd)() = nullptr;
};

// Installs the check (an empty one: none).
void SetStopCheck(StopCheck check);
// True once the program has been told to end: work that leaves something
// half made takes it back first, then calls CheckForStop.
bool StopRequested();
// Ends the program when it has been told to end; may not return.
void CheckForStop();
// The installed descriptor of StopCheck::watchFd, -1 when there is none.
int StopWatchFd();

}  // namespace kvl::dos
