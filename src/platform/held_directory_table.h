// Inside the platform layer: the held area directories (held_directories.h)
// and the test of an open file against them.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kvl::dos::detail {

struct HeldDirectory {
  int fd = -1;  // O_PATH
  dev_t device = 0;
  ino_t inode = 0;
  char drive = 'C';
  std::vector<std::string> parts;  // as found on disk when it was held
};
const std::vector<HeldDirectory>& HeldDirectories();

// True when the open file is an entry directly in a held directory: the
// kernel's name of the open file leads to a held directory (by device and
// inode) whose entry under that name is this very file. False when that
// cannot be told.
bool LiesInHeldDirectory(int fd);

}  // namespace kvl::dos::detail
