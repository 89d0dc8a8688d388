// The pause of a given length.
#include "platform/delay.h"

#include "platform/lookup_scope.h"

#include <chrono>
#include <thread>

namespace kvl::dos {

void Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  NoteWaitEnded();
}

}  // namespace kvl::dos
