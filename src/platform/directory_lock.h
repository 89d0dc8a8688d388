// An advisory lock on a directory, taken without waiting: two sessions of
// the program on one area can see each other. It keeps nobody out; the
// check of the catalogue before every write-back is what protects it.
#pragma once

#include <string>

namespace kvl::dos {

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Locks the directory (flock, never blocking). False when another process
  // holds its lock; also true when the lock cannot be taken at all (a file
  // system without locks), as nobody else can hold it then either. Does not
  // touch the I/O result.
  bool Take(const std::string& dosDirPath);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace kvl::dos
