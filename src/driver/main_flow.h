// The program's main block: banner, start-up, batch export or the menu loop,
// exit screen and exit code.
#pragma once

namespace kvl {

inline constexpr const char* kVersion = "5.10";

// Runs the program; returns the exit code.
int ProgramMain(int argc, char** argv);

}  // namespace kvl
