// Current, changed and new directories. The current directory of the current
// drive is the process's working directory, so child processes and relative
// host paths agree with what the program shows.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir_index.h"
#include "platform/drive_map.h"
#include "platform/drives.h"
#include "platform/host_calls.h"
#include "platform/host_path.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"

namespace kvl::dos {

std::string GetCurrentDir(int drive) {
  char letter = drive == 0 ? CurrentDrive() : static_cast<char>('A' + drive - 1);
  const detail::Drive* mapped = drive < 0 || drive > 26 ? nullptr : detail::DriveOf(letter);
  if (mapped == nullptr) {
    SetIoResult(kInvalidDrive);
    return "";
  }
  SetIoResult(kOk);
  return detail::FormatDosPath(letter, mapped->current);
}

bool ChangeDir(const std::string& dosPath) {
  if (dosPath.empty()) return Fail(kPathNotFound);
  detail::ResolvedPath target;
  int error = detail::ResolvePath(dosPath, target, false);
  if (error != kOk) return Fail(error);
  if (!target.exists || !detail::IsDirectoryEntry(target)) return Fail(kPathNotFound);
  // A path with a drive letter makes that drive current ("D:" alone goes back
  // to D's own current directory, which is what it resolves to).
  bool switchesDrive = dosPath.size() >= 2 && dosPath[1] == ':';
  char newCurrent = switchesDrive ? target.drive : CurrentDrive();
  if (target.drive == newCurrent) {
    detail::CountCall(static_cast<int>(CountedCall::ChangeDirectory));
    if (chdir(target.host.c_str()) != 0) {
      return Fail(errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno));
    }
  }
  detail::DriveOf(target.drive)->current = target.parts;
  detail::SetCurrentDriveLetter(newCurrent);
  SetIoResult(kOk);
  return true;
}

namespace {

// One call tells what chdir would: "." is found in an entry only when it is
// a directory (a link to one followed) that may be searched, and the access
// check of "." is that of the directory itself. False with errno set.
bool Enterable(const std::string& hostPath) {
  detail::CountCall(static_cast<int>(CountedCall::PathAccessCheck));
  const std::string inside = hostPath == "/" ? "/." : hostPath + "/.";
  return faccessat(AT_FDCWD, inside.c_str(), X_OK, AT_EACCESS) == 0;
}

// The same for an entry of a directory the scope keeps: relative to the
// directory's descriptor, the lookup walks two names instead of the whole
// path (the areas of a BBS lie side by side below a few directories). The
// directories above were searchable when the descriptor was opened.
bool EnterableIn(const std::string& hostDir, const std::string& name) {
  const int fd = detail::KeptDirectoryDescriptor(hostDir);
  if (fd < 0) return Enterable(detail::JoinHost(hostDir, name));
  std::string inside;
  inside.reserve(name.size() + 2);
  inside += name;
  inside += "/.";
  return faccessat(fd, inside.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

bool CanEnterDirectory(const std::string& dosPath, std::string* onDisk) {
  if (dosPath.empty()) return false;
  // An entry of a directory the scope has resolved and keeps the names of
  // (the areas side by side at start-up): found among those names and
  // tested from the directory, without resolving the path again.
  std::string_view written;
  if (const detail::ResolvedDirectory* kept = detail::KeptParentOfPlainPath(dosPath, written);
      kept != nullptr && detail::KeepsCurrentNames(kept->host)) {
    std::string found;
    if (detail::LookUpEntry(kept->host, std::string(written), found, nullptr, nullptr,
                            detail::ExactName::AmongOthers) != kOk ||
        !EnterableIn(kept->host, found)) {
      return false;
    }
    if (onDisk != nullptr) {
      onDisk->reserve(kept->dos.size() + 1 + found.size());
      onDisk->assign(kept->dos);
      *onDisk += '\\';
      *onDisk += found;
    }
    return true;
  }
  detail::ResolvedPath target;
  if (detail::ResolvePath(dosPath, target, false, detail::LeafLookup::Unlooked) != kOk) return false;
  if (target.isRoot) {
    if (!target.exists || !Enterable(target.host)) return false;
  } else if (detail::KeepsCurrentNames(target.hostParent) || !Enterable(target.host)) {
    // The name as written names nothing (or the scope knows the names of
    // the directory): looked up ignoring case, as any other name.
    if (!detail::KeepsCurrentNames(target.hostParent) && errno != ENOENT) return false;
    std::string found;
    if (detail::LookUpEntry(target.hostParent, target.leaf, found, nullptr, nullptr, detail::ExactName::Listed) !=
        kOk) {
      return false;
    }
    if (!EnterableIn(target.hostParent, found)) return false;
    target.parts.back() = found;
  }
  if (onDisk != nullptr) *onDisk = detail::FormatDosPath(target.drive, target.parts);
  return true;
}

bool MakeDir(const std::string& dosPath) {
  detail::ResolvedPath target;
  int error = detail::ResolvePath(dosPath, target, true);
  if (error != kOk) return Fail(error);
  if (target.exists || target.isRoot) return Fail(kAccessDenied);
  if (detail::MakeDirCall(target.host.c_str(), 0777) != 0) {
    return Fail(errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno, true));
  }
  SetIoResult(kOk);
  return true;
}

}  // namespace kvl::dos
