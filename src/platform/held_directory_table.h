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
  std::string host;                // the host path it had when it was held
  // The host path every call below it goes through: the descriptor's own
  // entry in /proc/self/fd, which leads to the held directory itself
  // whatever its path names now. Where that cannot be used, the host path
  // it was held under, whose identity is then checked at each resolution.
  std::string through;
  bool checked = false;  // through is the host path: its identity is checked
};
const std::vector<HeldDirectory>& HeldDirectories();

// The held directory that holds a DOS path: the longest one on the drive
// whose components are (ignoring ASCII case) the first of parts, at most
// `most` of them (a held root holds every path of its drive). Null when
// there is none.
const HeldDirectory* HeldPrefixOf(char drive, const std::vector<std::string>& parts, std::size_t most);
// True when the held directory is still there as the one that was held: not
// removed (through its descriptor), or, for a host path checked by its
// identity, still that directory.
bool StillHeld(const HeldDirectory& held);
// A host path of the platform made back into the one a person would know:
// a path through a held descriptor's entry becomes one through the host path
// the directory had when it was held.
std::string ShownHostPath(const std::string& host);

// True when the open file is an entry directly in a held directory: the
// directory of the host path it was opened as, or else of the kernel's name
// of the open file, is a held one (by device and inode) whose entry under
// that name is this very file. False when that cannot be told.
bool LiesInHeldDirectory(int fd, const std::string& openedAs);

}  // namespace kvl::dos::detail
