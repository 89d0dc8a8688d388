// Running the command interpreter: COMSPEC, else SHELL, else /bin/sh.
#pragma once

#include <string>

namespace kvl::dos {

// Runs the interpreter with a DOS command line: "/c TEXT" runs it with "-c"
// and TEXT; an empty line starts it interactively. The child runs in the
// current directory and inherits the terminal. Returns the DOS error for
// starting it: 0 when it ran (its own exit code is not read), 2 when the
// interpreter cannot be found, 8 when no process can be made.
int RunCommandInterpreter(const std::string& commandLine);

}  // namespace kvl::dos
