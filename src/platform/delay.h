// A pause of a given length (the wait after a message that must be read
// before the program goes on).
#pragma once

namespace kvl::dos {

// Waits milliseconds (nothing for 0 or less). The caller puts its screen
// output on the wire first.
void Delay(int milliseconds);

}  // namespace kvl::dos
