// Opening DOS paths for the text, byte and record files.
#include "platform/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/host_calls.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos::detail {

bool IsReadOnly(const struct stat& info) { return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0; }

namespace {

// What stands under a name that is not a regular file: a directory is
// access denied (as DOS reports it); anything else holds no file.
int NotAFile(const struct stat& info) { return S_ISDIR(info.st_mode) ? kAccessDenied : kFileNotFound; }

}  // namespace

int OpenExisting(const std::string& dosPath, int flags, int& fd, std::string* hostPath, bool followLinks) {
  fd = -1;
  ResolvedPath path;
  int error = ResolvePath(dosPath, path, false);
  if (error != kOk) return error;
  if (path.isRoot) return kAccessDenied;
  if (!path.exists) return kFileNotFound;
  struct stat seen;
  if (!LeafInfo(path, seen)) return DosErrorFromErrno(errno);
  if (S_ISLNK(seen.st_mode)) {
    if (!followLinks) return kAccessDenied;
    if (stat(path.host.c_str(), &seen) != 0) return errno == ENOENT ? kFileNotFound : DosErrorFromErrno(errno);
  }
  if (!S_ISREG(seen.st_mode)) return NotAFile(seen);
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (writing && IsReadOnly(seen)) return kAccessDenied;
  // Non-blocking and checked again once open: whatever took the name's
  // place in between (a FIFO) can neither block the open nor be used.
  const int noFollow = followLinks ? 0 : O_NOFOLLOW;
  fd = open(path.host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow);
  if (fd < 0) return DosErrorFromErrno(errno, writing);
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != seen.st_ino ||
      opened.st_dev != seen.st_dev) {
    close(fd);
    fd = -1;
    return kFileNotFound;
  }
  // Blocking again (no other status flag was set).
  fcntl(fd, F_SETFL, 0);
  if (hostPath != nullptr) *hostPath = path.host;
  return kOk;
}

int CreateNew(const std::string& dosPath, int& fd, NewName naming, std::string* hostPath) {
  fd = -1;
  ResolvedPath path;
  int error = ResolvePath(dosPath, path, naming == NewName::UpperCase);
  if (error != kOk) return error;
  if (path.isRoot || path.exists) return kAccessDenied;
  fd = OpenCreating(path.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno, true);
  if (hostPath != nullptr) *hostPath = path.host;
  return kOk;
}

FileStamp StampOfDescriptor(int fd) {
  FileStamp stamp;
  struct stat info;
  if (fstat(fd, &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace kvl::dos::detail
