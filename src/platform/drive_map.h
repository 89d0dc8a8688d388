// Inside the platform layer: the drive table behind drives.h. Each mapped
// letter has a host directory and its own current directory, kept as the
// on-disk names of the components below the drive's root.
#pragma once

#include <string>
#include <vector>

namespace kvl::dos::detail {

struct Drive {
  bool mapped = false;
  std::string root;       // host directory as KVLDRIVES gives it, normalised
  std::string canonical;  // the same with symbolic links resolved ("" if unknown)
  std::vector<std::string> current;  // current directory below the root
};

// The drive of a letter (either case), nullptr when it is not mapped.
Drive* DriveOf(char letter);
char CurrentDriveLetter();
void SetCurrentDriveLetter(char letter);

}  // namespace kvl::dos::detail
