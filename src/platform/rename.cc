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
#include "platform/new_files.h"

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

// The last component of a DOS path is a hidden name of the program's own.
bool OwnHiddenLeaf(const std::string& dosPath) {
  const std::size_t cut = dosPath.find_last_of("\\/:");
  long pid = 0;
  return detail::IsHiddenLeaf(cut == std::string::npos ? dosPath : dosPath.substr(cut + 1), pid);
}

// Renames a source found (or, a hidden name of the program's own, taken as
// written) to `to`. 0 or a DOS error; called tells whether the host was asked
// to rename.
int RenameFound(const detail::ResolvedPath& source, const std::string& to, NewName naming, bool& called) {
  called = false;
  if (source.isRoot) return kAccessDenied;
  // Different drives are different devices to DOS, even on one host file
  // system: nothing on the other drive needs looking at.
  detail::DosPath targetPath;
  int error = detail::ParseDosPath(to, targetPath);
  if (error != kOk) return error;
  if (source.drive != targetPath.drive) return kNotSameDevice;

  // The no-replace rename finds the exact name taken itself.
  detail::ResolvedPath target;
  error = detail::ResolvePath(to, target, naming == NewName::UpperCase, detail::LeafLookup::New);
  if (error != kOk) return error;
  if (target.isRoot) return kAccessDenied;

  called = true;
  if (!target.exists) return MoveNoReplace(source.host, target.host);
  // The new name exists ignoring case: only the file itself may have it.
  bool sameEntry = target.leaf == source.leaf && SameDirectory(target.hostParent, source.hostParent);
  if (!sameEntry) {
    called = false;
    return kAccessDenied;
  }
  std::string newName = naming == NewName::UpperCase ? detail::UpperAscii(target.written) : target.written;
  if (newName == source.leaf) return kOk;
  return RenameCaseOnly(source.hostParent, source.leaf, newName);
}

}  // namespace

bool RenameFile(const std::string& from, const std::string& to, NewName naming) {
  detail::ResolvedPath source;
  // A hidden name of the program's own (a copy or a list about to take its
  // name) is renamed as written, without a look first: the rename itself
  // finds it missing (2, as the look would).
  const bool ownHidden = OwnHiddenLeaf(from);
  int error = detail::ResolvePath(from, source, false,
                                  ownHidden ? detail::LeafLookup::Unlooked : detail::LeafLookup::Existing);
  if (error != kOk) return Fail(error);
  if (!source.exists && !ownHidden) return Fail(kFileNotFound);
  bool called = false;
  error = RenameFound(source, to, naming, called);
  // Refused before the host was asked: a missing source is what a look at
  // it first would have reported.
  if (error != kOk && !called && ownHidden) {
    struct stat info;
    if (lstat(source.host.c_str(), &info) != 0) {
      error = errno == ENOENT ? kFileNotFound : errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
    }
  }
  SetIoResult(error);
  return error == kOk;
}

}  // namespace kvl::dos
