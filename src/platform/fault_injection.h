// An injectable failure point for the tests of the writers: the Nth call of
// one kind of file system operation fails with a given host error, or the
// process stops there as a crash would. Every platform call of these kinds
// goes through the counting wrappers of host_calls.h. Nothing but tests ever
// sets a fault; with none set, the wrappers only count.
#pragma once

#include <functional>

namespace kvl::dos {

enum class FaultOp {
  Create,  // making a new file (open with O_CREAT)
  Write,
  Fsync,   // of a file or a directory
  Close,
  Rename,
  Link,
  Unlink,
  Truncate,
  Open,  // opening an existing file (without O_CREAT), to read or to write
};
inline constexpr int kFaultOpCount = 9;

struct FaultPlan {
  FaultOp op = FaultOp::Write;
  int nth = 0;       // the call (from 1) that fails; 0: none
  int hostErrno = 0; // ENOSPC, EIO, ...
  bool crash = false;  // stop the process (SIGKILL) instead of failing
};

// Sets the fault (and restarts every count).
void InjectFault(const FaultPlan& plan);
// A second fault beside the first, for a failure in the middle of the
// clean-up after a failure (counts are not restarted).
void AddFault(const FaultPlan& plan);
// No fault; counts restarted.
void ClearFault();
// Runs hook just before the Nth call of a kind is made (counted as the faults
// count, from the last InjectFault/ClearFault, which also drops the hook):
// a test acting as another program at that exact moment of a writer, say an
// appender adding a line just before a rename. One hook at a time.
void SetCallHook(FaultOp op, int nth, std::function<void()> hook);
// How many calls of a kind were made since the last InjectFault/ClearFault.
int FaultOpCalls(FaultOp op);

// As on a host without /proc/self/fd, for the directories held from now on:
// a held directory is reached by its path, its identity (device and inode)
// checked at each use, and an open file is judged by the name it was opened
// under only. Off again with false.
void SimulateNoDescriptorEntries(bool on);

// At the nth stop check from now on (counted from 1: each StopRequested or
// CheckForStop of stop_check.h), action runs before the check is asked: a test sends the program SIGTERM
// there, in the middle of a load or an export. 0 or nullptr: nothing.
void RunAtStopCheck(int nth, void (*action)());

}  // namespace kvl::dos
