// Single operations on files named by DOS paths: delete, existence, the
// on-disk name, file dates, and syncing a directory after a rename.
#include "platform/file_ops.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/host_file.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos {

namespace {

// Resolves a path that must name an existing file or directory: 0, or the
// DOS error to report (2 when only the last component is missing).
int ResolveExisting(const std::string& dosPath, detail::ResolvedPath& path) {
  int error = detail::ResolvePath(dosPath, path, false);
  if (error != kOk) return error;
  return path.exists ? kOk : kFileNotFound;
}

bool StatIs(const std::string& dosPath, mode_t type) {
  detail::ResolvedPath path;
  if (ResolveExisting(dosPath, path) != kOk) return false;
  struct stat info;
  return stat(path.host.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

}  // namespace

bool DeleteFile(const std::string& dosPath) {
  detail::ResolvedPath path;
  int error = ResolveExisting(dosPath, path);
  if (error != kOk) return Fail(error);
  if (path.isRoot) return Fail(kAccessDenied);
  struct stat info;
  if (lstat(path.host.c_str(), &info) != 0) return Fail(DosErrorFromErrno(errno));
  if (S_ISDIR(info.st_mode)) return Fail(kAccessDenied);
  // A link is judged by the file it names: DOS refuses to delete a read-only file.
  struct stat target;
  if (stat(path.host.c_str(), &target) == 0 && detail::IsReadOnly(target)) return Fail(kAccessDenied);
  if (unlink(path.host.c_str()) != 0) return Fail(DosErrorFromErrno(errno));
  return Succeed();
}

bool FileExists(const std::string& dosPath) { return StatIs(dosPath, S_IFREG); }

bool DirectoryExists(const std::string& dosPath) { return StatIs(dosPath, S_IFDIR); }

std::string OnDiskName(const std::string& dosPath) {
  detail::ResolvedPath path;
  if (ResolveExisting(dosPath, path) != kOk || path.isRoot) return "";
  return path.leaf;
}

bool GetFileTime(const std::string& dosPath, uint32_t& packed) {
  detail::ResolvedPath path;
  int error = ResolveExisting(dosPath, path);
  if (error != kOk) return Fail(error);
  struct stat info;
  if (stat(path.host.c_str(), &info) != 0) return Fail(DosErrorFromErrno(errno));
  packed = DosTimeFromHost(info.st_mtime);
  return Succeed();
}

bool SetFileTime(const std::string& dosPath, uint32_t packed) {
  detail::ResolvedPath path;
  int error = ResolveExisting(dosPath, path);
  if (error != kOk) return Fail(error);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = HostTimeFromDos(packed);
  times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, path.host.c_str(), times, 0) != 0) return Fail(DosErrorFromErrno(errno, true));
  return Succeed();
}

bool SyncDirectory(const std::string& dosDirPath) {
  detail::ResolvedPath path;
  int error = detail::ResolvePath(dosDirPath, path, false);
  if (error != kOk) return Fail(error);
  if (!path.exists) return Fail(kPathNotFound);
  int fd = open(path.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno));
  // Some file systems cannot sync a directory; their entries are then as
  // stable as they can be made.
  bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  int syncError = errno;
  close(fd);
  if (!synced) return Fail(DosErrorFromErrno(syncError, true));
  return Succeed();
}

}  // namespace kvl::dos
