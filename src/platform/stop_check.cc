// The installed question whether to end, and the test's action at the Nth one.
#include "platform/stop_check.h"

#include "platform/fault_injection.h"

namespace kvl::dos {
namespace {

StopCheck installed = nullptr;
int checksUntilAction = 0;
void (*pendingAction)() = nullptr;

}  // namespace

void SetStopCheck(StopCheck check) { installed = check; }

void CheckForStop() {
  if (pendingAction != nullptr && --checksUntilAction == 0) {
    void (*action)() = pendingAction;
    pendingAction = nullptr;
    action();
  }
  if (installed != nullptr) installed();
}

void RunAtStopCheck(int nth, void (*action)()) {
  checksUntilAction = nth;
  pendingAction = nth > 0 ? action : nullptr;
}

}  // namespace kvl::dos
