// Hidden files, modes and owners taken over, directory syncs.
#include "platform/new_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/host_calls.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos::detail {

int CreateHiddenFile(const std::string& hostDir, int& fd, std::string& hostPath) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    hostPath = JoinHost(hostDir, ".kvl-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fd = OpenCreating(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return kOk;
    if (errno != EEXIST) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno, true);
  }
  return kAccessDenied;
}

void TakeModeAndOwner(int fd, const struct stat& from) {
  struct stat now;
  if (fstat(fd, &now) != 0) return;
  if (now.st_uid != from.st_uid || now.st_gid != from.st_gid) {
    // The owner can only be given away as root; a group the user belongs to
    // can be set by anyone.
    if (fchown(fd, from.st_uid, from.st_gid) != 0 && now.st_gid != from.st_gid) {
      int ignored = fchown(fd, static_cast<uid_t>(-1), from.st_gid);
      (void)ignored;
    }
  }
  // The permission bits only: a set-id or sticky bit is never carried over
  // to a file the program writes.
  int ignored = fchmod(fd, from.st_mode & 0777);
  (void)ignored;
}

bool SyncHostDirectory(const std::string& hostDir) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = FsyncCall(fd) == 0 || errno == EINVAL || errno == EROFS;
  close(fd);
  return synced;
}

std::string ParentOfHost(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace kvl::dos::detail
