// The program's main block: banner, start-up, batch export or the menu loop,
// exit screen and exit code.
#pragma once

#include "records/version.h"

namespace kvl {

// Runs the program; returns the exit code.
int ProgramMain(int argc, char** argv);

}  // namespace kvl
