// Renaming files. A rename never replaces an existing name in any case; the
// kernel's no-replace rename (or a hard link, which fails on an existing
// name) makes that hold even when another process creates the name at the
// same moment.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir_index.h"
#include "platform/file_ops.h"
#include "platform/host_calls.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos {

namespace {

int RenameError(int hostErrno) {
  if (hostErrno == ENOENT) return kFileNotFound;
  if (hostErrno == ENOTDIR) return kPathNotFound;
  // A rename writes the directory: an I/O error there is a write error.
  return DosErrorFromErrno(hostErrno, /*writing=*/true);
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return a == b;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Renames without ever replacing `to`. 0 or a DOS error.
int MoveNoReplace(const std::string& from, const std::string& to) {
  if (detail::RenameCall(from.c_str(), to.c_str(), /*replace=*/false) == 0) return kOk;
  if (errno != EINVAL && errno != ENOSYS) return RenameError(errno);
  // A file system without the no-replace rename: link fails on an existing name.
  if (detail::LinkCall(from.c_str(), to.c_str()) != 0) return RenameError(errno);
  if (detail::UnlinkCall(from.c_str()) != 0) {
    int error = errno;
    detail::UnlinkCall(to.c_str());
    return RenameError(error);
  }
  return kOk;
}

// A rename that changes only the case of a name. On a file system that
// ignores case itself the new name "exists" already, so the file goes
// through a temporary name.
int RenameCaseOnly(const std::string& dir, const std::string& from, const std::string& to) {
  std::string fromHost = detail::JoinHost(dir, from);
  std::string toHost = detail::JoinHost(dir, to);
  int result = MoveNoReplace(fromHost, toHost);
  if (result != kAccessDenied) return result;
  std::string between = detail::JoinHost(dir, ".kvl-rename-" + std::to_string(getpid()));
  result = MoveNoReplace(fromHost, between);
  if (result != kOk) return result;
  result = MoveNoReplace(between, toHost);
  if (result != kOk) MoveNoReplace(between, fromHost);
  return result;
}

}  // namespace

bool RenameFile(const std::string& from, const std::string& to, NewName naming) {
  detail::ResolvedPath source;
  int error = detail::ResolvePath(from, source, false);
  if (error != kOk) return Fail(error);
  if (!source.exists) return Fail(kFileNotFound);
  if (source.isRoot) return Fail(kAccessDenied);
  // Different drives are different devices to DOS, even on one host file
  // system: nothing on the other drive needs looking at.
  detail::DosPath targetPath;
  error = detail::ParseDosPath(to, targetPath);
  if (error != kOk) return Fail(error);
  if (source.drive != targetPath.drive) return Fail(kNotSameDevice);

  // The no-replace rename finds the exact name taken itself.
  detail::ResolvedPath target;
  error = detail::ResolvePath(to, target, naming == NewName::UpperCase, detail::LeafLookup::New);
  if (error != kOk) return Fail(error);
  if (target.isRoot) return Fail(kAccessDenied);

  if (!target.exists) {
    error = MoveNoReplace(source.host, target.host);
    SetIoResult(error);
    return error == kOk;
  }
  // The new name exists ignoring case: only the file itself may have it.
  bool sameEntry = target.leaf == source.leaf && SameDirectory(target.hostParent, source.hostParent);
  if (!sameEntry) return Fail(kAccessDenied);
  std::string newName = naming == NewName::UpperCase ? detail::UpperAscii(target.written) : target.written;
  if (newName == source.leaf) {
    SetIoResult(kOk);
    return true;
  }
  error = RenameCaseOnly(source.hostParent, source.leaf, newName);
  SetIoResult(error);
  return error == kOk;
}

}  // namespace kvl::dos
