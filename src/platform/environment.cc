// Environment variables and the program's command-line parameters.
#include "platform/environment.h"

#include <cstdlib>
#include <utility>

namespace kvl::dos {

namespace {
// Wraps environment lookups and holds one process-wide list of parameters, which SetParameters
// replaces whole and ParamCount and ParamStr read.
std::vector<std::string> parameters;
}  // namespace

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

void SetParameters(int argc, char** argv) {
  std::vector<std::string> kept;
  // Index 0, the program's name, is skipped. A null entry becomes an empty string so that later
  // parameters keep their numbers.
  for (int i = 1; i < argc; ++i) kept.emplace_back(argv[i] == nullptr ? "" : argv[i]);
  SetParameters(std::move(kept));
}

void SetParameters(std::vector<std::string> given) { parameters = std::move(given); }

int ParamCount() { return static_cast<int>(parameters.size()); }

std::string ParamStr(int i) {
  if (i < 1 || i > ParamCount()) return "";
  return parameters[static_cast<std::size_t>(i - 1)];
}

}  // namespace kvl::dos
