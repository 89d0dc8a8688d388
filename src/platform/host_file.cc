// Opening DOS paths for the text, byte and record files.
#include "platform/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos::detail {

bool IsReadOnly(const struct stat& info) { return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0; }

int OpenExisting(const std::string& dosPath, int flags, int& fd) {
  fd = -1;
  ResolvedPath path;
  int error = ResolvePath(dosPath, path, false);
  if (error != kOk) return error;
  if (path.isRoot) return kAccessDenied;
  if (!path.exists) return kFileNotFound;
  struct stat info;
  if (stat(path.host.c_str(), &info) != 0) return DosErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) return kAccessDenied;
  if ((flags & O_ACCMODE) != O_RDONLY && IsReadOnly(info)) return kAccessDenied;
  fd = open(path.host.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  return kOk;
}

int CreateForWriting(const std::string& dosPath, int& fd) {
  fd = -1;
  ResolvedPath path;
  int error = ResolvePath(dosPath, path, true);
  if (error != kOk) return error;
  if (path.isRoot) return kAccessDenied;
  struct stat info;
  if (path.exists && stat(path.host.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) || IsReadOnly(info)) return kAccessDenied;
  }
  fd = open(path.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno, true);
  return kOk;
}

}  // namespace kvl::dos::detail
