// Opening DOS paths for the text, byte and record files.
#include "platform/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/held_directory_table.h"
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

namespace {

// Opens an entry whose lstat is known (seen), by the checks made before the
// open: a link is followed only when allowed, only a regular file is opened
// (non-blocking, and checked again once open, so that whatever took the
// name's place in between, a FIFO, can neither block the open nor be used),
// and a read-only file is not opened for writing.
int OpenSeen(const std::string& host, struct stat seen, int flags, bool followLinks, int& fd, struct stat& opened) {
  if (S_ISLNK(seen.st_mode)) {
    if (!followLinks) return kAccessDenied;
    if (stat(host.c_str(), &seen) != 0) return errno == ENOENT ? kFileNotFound : DosErrorFromErrno(errno);
  }
  if (!S_ISREG(seen.st_mode)) return NotAFile(seen);
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (writing && IsReadOnly(seen)) return kAccessDenied;
  const int noFollow = followLinks ? 0 : O_NOFOLLOW;
  fd = OpenCall(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow);
  if (fd < 0) return DosErrorFromErrno(errno, writing);
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != seen.st_ino ||
      opened.st_dev != seen.st_dev) {
    close(fd);
    fd = -1;
    return kFileNotFound;
  }
  return kOk;
}

// Opens the name as written without an lstat before: without following a
// link and non-blocking, so that neither a link nor a FIFO is gone through;
// what was opened is checked on the descriptor. Another open error than a
// link or a missing name leaves it to the checked open (false, fd -1), which
// tells the reason as that gives it.
bool OpenWritten(const std::string& host, int flags, int& fd, struct stat& opened, int& error, int& hostErrno) {
  fd = OpenCall(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  hostErrno = errno;
  if (fd < 0) return false;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  error = kOk;
  if (fstat(fd, &opened) != 0) {
    error = DosErrorFromErrno(errno, writing);
  } else if (!S_ISREG(opened.st_mode)) {
    error = NotAFile(opened);
  } else if (writing && IsReadOnly(opened)) {
    error = kAccessDenied;
  }
  if (error != kOk) {
    close(fd);
    fd = -1;
  }
  return true;
}

}  // namespace

int OpenExisting(const std::string& dosPath, int flags, int& fd, std::string* hostPath, bool followLinks,
                 struct stat* openedInfo, Reach reach) {
  fd = -1;
  ResolvedPath path;
  // The name as written is tried by the open itself.
  int error = ResolvePath(dosPath, path, false, LeafLookup::Unlooked);
  if (error != kOk) return error;
  if (path.isRoot) return kAccessDenied;
  struct stat opened;
  int hostErrno = 0;
  bool done = OpenWritten(path.host, flags, fd, opened, error, hostErrno);
  // Not there under that spelling: in capitals, the smallest spelling there
  // can be and the one a DOS tree has, it is the one a lookup would find.
  if (!done && hostErrno == ENOENT) {
    const std::string upper = UpperAscii(path.leaf);
    if (upper != path.leaf) {
      const std::string upperHost = JoinHost(path.hostParent, upper);
      done = OpenWritten(upperHost, flags, fd, opened, error, hostErrno);
      if (done || hostErrno != ENOENT) path.host = upperHost;
    }
  }
  if (!done) {
    // Not there under either spelling: perhaps under another one.
    std::string onDisk = path.leaf;
    struct stat seen;
    bool known = false;
    if (hostErrno == ENOENT) {
      error = LookUpEntry(path.hostParent, path.leaf, onDisk, &seen, &known, ExactName::Absent);
      if (error != kOk) return error;
      path.host = JoinHost(path.hostParent, onDisk);
    }
    if (!known && lstat(path.host.c_str(), &seen) != 0) {
      return errno == ENOENT ? kFileNotFound : errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
    }
    error = OpenSeen(path.host, seen, flags, followLinks, fd, opened);
  }
  if (error != kOk) return error;
  // Judged on what was opened: whatever a name led to in between, only a
  // file of a held directory passes.
  if (reach == Reach::HeldDirectories && !LiesInHeldDirectory(fd, path.host)) {
    close(fd);
    fd = -1;
    return kAccessDenied;
  }
  // Blocking again (no other status flag was set).
  fcntl(fd, F_SETFL, 0);
  if (hostPath != nullptr) *hostPath = path.host;
  if (openedInfo != nullptr) *openedInfo = opened;
  return kOk;
}

int CreateNew(const std::string& dosPath, int& fd, NewName naming, std::string* hostPath) {
  fd = -1;
  ResolvedPath path;
  // The exclusive create finds the exact name taken itself.
  int error = ResolvePath(dosPath, path, naming == NewName::UpperCase, LeafLookup::New);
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
