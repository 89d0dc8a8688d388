// Environment variables and the command-line parameters.
#pragma once

#include <string>
#include <vector>

namespace kvl::dos {

// The value of an environment variable, "" when it is not set.
std::string GetEnv(const std::string& name);
// Keeps the program's parameters (argv[1] on).
void SetParameters(int argc, char** argv);
void SetParameters(std::vector<std::string> parameters);
int ParamCount();
// Parameter i, counted from 1; "" when there is none.
std::string ParamStr(int i);

}  // namespace kvl::dos
