// The installed question whether to end, and the test's action at the Nth one.
#include "platform/stop_check.h"

#include "platform/fault_injection.h"

namespace kvl::dos {
namespace {

StopCheck installed;
int checksUntilAction = 0;
void (*pendingAction)() = nullptr;

// The test's action, when this is the check it waits for.
void CountCheck() {
  if (pendingAction != nullptr && --checksUntilAction == 0) {
    void (*action)() = pendingAction;
    pendingAction = nullptr;
    action();
  }
}

}  // namespace

void SetStopCheck(StopCheck check) { installed = check; }

bool StopRequested() {
  CountCheck();
  return installed.requested != nullptr && installed.requested();
}

void CheckForStop() {
  if (StopRequested() && installed.end != nullptr) installed.end();
}

int StopWatchFd() { return installed.watchFd != nullptr ? installed.watchFd() : -1; }

void RunAtStopCheck(int nth, void (*action)()) {
  checksUntilAction = nth;
  pendingAction = nth > 0 ? action : nullptr;
}

}  // namespace kvl::dos
