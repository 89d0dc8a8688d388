// The counted file system calls and the injected fault.
#include "platform/host_calls.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/dir_index.h"
#include "platform/fault_injection.h"

namespace kvl::dos {
namespace {

std::array<FaultPlan, 2> plans{};
std::array<int, kFaultOpCount> calls{};
struct CallHook {
  FaultOp op = FaultOp::Write;
  int nth = 0;
  std::function<void()> run;
};
CallHook hook;

// Counts a call; true (errno set) when this call is one to fail.
bool FailsHere(FaultOp op) {
  const int count = ++calls[static_cast<int>(op)];
  if (hook.nth == count && hook.op == op && hook.run) {
    // Once: what the hook does through the program's own calls is not its
    // moment again.
    const std::function<void()> run = std::move(hook.run);
    hook = CallHook{};
    run();
  }
  for (const FaultPlan& plan : plans) {
    if (plan.nth == 0 || plan.op != op || count != plan.nth) continue;
    if (plan.crash) {
      // As a crash would: nothing after this point runs, no buffer is flushed.
      raise(SIGKILL);
    }
    errno = plan.hostErrno;
    return true;
  }
  return false;
}

}  // namespace

void InjectFault(const FaultPlan& given) {
  plans = {given, FaultPlan{}};
  calls.fill(0);
  hook = CallHook{};
}

void SetCallHook(FaultOp op, int nth, std::function<void()> run) { hook = CallHook{op, nth, std::move(run)}; }

void AddFault(const FaultPlan& given) { plans[1] = given; }

void ClearFault() { InjectFault(FaultPlan{}); }

int FaultOpCalls(FaultOp op) { return calls[static_cast<int>(op)]; }

namespace detail {

// Every change a wrapper makes is noted, so that what a lookup scope keeps
// of the directory stays true.
int OpenCreating(const char* path, int flags, mode_t mode) {
  if (FailsHere(FaultOp::Create)) return -1;
  const int fd = open(path, flags, mode);
  if (fd >= 0) NoteAdded(path);
  return fd;
}

ssize_t WriteCall(int fd, const void* bytes, std::size_t size) {
  if (FailsHere(FaultOp::Write)) return -1;
  return write(fd, bytes, size);
}

int FsyncCall(int fd) {
  if (FailsHere(FaultOp::Fsync)) return -1;
  return fsync(fd);
}

int CloseCall(int fd) {
  if (FailsHere(FaultOp::Close)) {
    // The descriptor is gone all the same, as after a real failed close.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return close(fd);
}

int RenameCall(const char* from, const char* to, bool replace) {
  if (FailsHere(FaultOp::Rename)) return -1;
  const int result = replace ? rename(from, to) : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (result == 0) {
    NoteRemoved(from);
    NoteAdded(to);
  }
  return result;
}

int LinkCall(const char* existing, const char* newPath) {
  if (FailsHere(FaultOp::Link)) return -1;
  const int result = link(existing, newPath);
  if (result == 0) NoteAdded(newPath);
  return result;
}

int UnlinkCall(const char* path) {
  if (FailsHere(FaultOp::Unlink)) return -1;
  const int result = unlink(path);
  if (result == 0) NoteRemoved(path);
  return result;
}

int MakeDirCall(const char* path, mode_t mode) {
  const int result = mkdir(path, mode);
  if (result == 0) NoteAdded(path);
  return result;
}

int OpenCall(const char* path, int flags) {
  if (FailsHere(FaultOp::Open)) return -1;
  return open(path, flags);
}

int TruncateCall(int fd, off_t length) {
  if (FailsHere(FaultOp::Truncate)) return -1;
  return ftruncate(fd, length);
}

}  // namespace detail
}  // namespace kvl::dos
