// Long work of this layer (reading a large file, searching a large
// directory, copying a file) asks now and then whether the program has been
// told to end. The terminal layer installs the question: a hang-up or SIGTERM
// seen ends the program the way a gone caller does, within a fraction of a
// second whatever the work. With nothing installed the work goes on.
#pragma once

namespace kvl::dos {

using StopCheck = void (*)();

// Installs the question (nullptr: none).
void SetStopCheck(StopCheck check);
// Asks it; may not return (the program ends there).
void CheckForStop();

}  // namespace kvl::dos
