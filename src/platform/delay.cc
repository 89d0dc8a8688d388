// The pause of a given length.
#include "platform/delay.h"

#include <chrono>
#include <thread>

namespace kvl::dos {

void Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kvl::dos
