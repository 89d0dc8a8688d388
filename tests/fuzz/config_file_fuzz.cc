// Fuzz target: karvel.cfg as the operator may have written it, read from the
// start directory with every line rule (keywords, values, numbers and their
// limits, line ends, long lines, Ctrl-Z).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_tree.h"
#include "records/config_file.h"
#include "records/settings.h"

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzTree& tree = fuzz::FuzzTree::Get();
  tree.Reset();
  tree.Write({{"karvel.cfg", std::string(reinterpret_cast<const char*>(data), size)}});

  Settings s;
  const int readError = ReadConfigFile(s);
  fuzz::Check(readError == 0, "a karvel.cfg on disk reads to its end");
  // Values the program cannot work with never get in.
  fuzz::Check(s.MaxDirEntries >= 1, "MAX DIR ENTRIES is at least 1");
  fuzz::Check(s.MaxFbbsEntries >= 1, "MAX FBBS ENTRIES is at least 1");
  fuzz::Check(s.Delay1 >= 0 && s.Delay2 >= 0, "DELAY1 and DELAY2 are not negative");
  fuzz::Check(s.TempAreaCount >= 0 && s.TempAreaCount <= kMaxTempAreas, "NO OF TEMP AREAS within 0..999");
  return 0;
}
