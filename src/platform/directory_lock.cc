// The advisory directory lock.
#include "platform/directory_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos {

// Ties an flock to an open directory descriptor that the object owns, so a new Take, Release or
// the destructor gives the lock up by closing it.
DirectoryLock::~DirectoryLock() { Release(); }

bool DirectoryLock::Take(const std::string& dosDirPath) {
  Release();
  detail::ResolvedPath path;
  if (detail::ResolvePath(dosDirPath, path, false) != kOk || !path.exists) return true;
  fd_ = open(path.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return true;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  // Read before Release, because its close may overwrite errno.
  const bool heldElsewhere = errno == EWOULDBLOCK;
  Release();
  return !heldElsewhere;
}

void DirectoryLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

}  // namespace kvl::dos
