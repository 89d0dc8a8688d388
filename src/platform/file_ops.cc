// Single operations on files named by DOS paths: delete, existence, the
// on-disk name, file dates, and syncing a directory after a rename.
#include "platform/file_ops.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/drives.h"
#include "platform/host_calls.h"
#include "platform/host_file.h"
#include "platform/host_path.h"
#include "platform/io_result.h"
#include "platform/new_files.h"
#include "platform/stop_check.h"

#include <climits>
#include <cstdlib>

namespace kvl::dos {

namespace {

// Resolves a path that must name an existing file or directory: 0, or the
// DOS error to report (2 when only the last component is missing).
int ResolveExisting(const std::string& dosPath, detail::ResolvedPath& path) {
  int error = detail::ResolvePath(dosPath, path, false);
  if (error != kOk) return error;
  return path.exists ? kOk : kFileNotFound;
}

// Uses stat, so a link counts as the kind of thing it leads to, and a dangling link is neither a
// file nor a directory. A failure of any kind is just false, and neither Fail nor Succeed is
// called here.
bool StatIs(const std::string& dosPath, mode_t type) {
  detail::ResolvedPath path;
  if (ResolveExisting(dosPath, path) != kOk) return false;
  struct stat info;
  return stat(path.host.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

}  // namespace

namespace {

// Keep is for DeleteFile, which must honour the read-only attribute; Ignore lets RemoveOwnFile
// take away the program's own files whatever their mode.
enum class ReadOnlyRule { Keep, Ignore };

// Removes a file or a link (the entry itself); never a directory. The DOS
// rule refuses a read-only file (a link judged by the file it names).
bool Remove(const std::string& dosPath, ReadOnlyRule rule) {
  detail::ResolvedPath path;
  int error = ResolveExisting(dosPath, path);
  if (error != kOk) return Fail(error);
  if (path.isRoot) return Fail(kAccessDenied);
  struct stat info;
  if (!detail::LeafInfo(path, info)) return Fail(DosErrorFromErrno(errno));
  // info describes the entry itself, so a link to a directory passes this test and is removed as a
  // link, leaving the directory alone.
  if (S_ISDIR(info.st_mode)) return Fail(kAccessDenied);
  // A link is judged by the file it names.
  struct stat target = info;
  // For anything but a link the copy in target already holds the right mode and stat is not
  // called. When the stat of a link fails, as for a dangling one, there is no file to judge by:
  // judged is false and the link can be removed even under Keep.
  const bool judged = !S_ISLNK(info.st_mode) || stat(path.host.c_str(), &target) == 0;
  if (rule == ReadOnlyRule::Keep && judged && detail::IsReadOnly(target)) return Fail(kAccessDenied);
  if (detail::UnlinkCall(path.host.c_str()) != 0) return Fail(DosErrorFromErrno(errno, true));
  return Succeed();
}

}  // namespace

bool DeleteFile(const std::string& dosPath) { return Remove(dosPath, ReadOnlyRule::Keep); }

// Works from the host path and mode kept in SeenFile, without resolving a DOS path again. An
// object that never received a path fails as not found.
bool DeleteSeenFile(const SeenFile& file) {
  if (!file.Known()) return Fail(kFileNotFound);
  struct stat seen {};
  seen.st_mode = static_cast<mode_t>(file.mode_);
  if (detail::IsReadOnly(seen)) return Fail(kAccessDenied);
  if (detail::UnlinkCall(file.host_.c_str()) != 0) {
    return Fail(errno == ENOENT ? kFileNotFound : errno == EISDIR ? kAccessDenied : DosErrorFromErrno(errno, true));
  }
  return Succeed();
}

bool RemoveOwnFile(const std::string& dosPath) { return Remove(dosPath, ReadOnlyRule::Ignore); }

bool ReplaceFile(const std::string& from, const std::string& to) {
  detail::ResolvedPath source, target;
  int error = ResolveExisting(from, source);
  if (error != kOk) return Fail(error);
  error = detail::ResolvePath(to, target, false);
  if (error != kOk) return Fail(error);
  if (source.isRoot || target.isRoot) return Fail(kAccessDenied);
  if (detail::RenameCall(source.host.c_str(), target.host.c_str(), /*replace=*/true) != 0) {
    return Fail(errno == ENOENT ? kFileNotFound : DosErrorFromErrno(errno, true));
  }
  return Succeed();
}

namespace {

// The copy of LinkOrCopy: a hidden file with the bytes, mode and date of the
// original, on stable storage, then given the new name without replacing.
int CopyUnderNewName(const std::string& fromHost, const detail::ResolvedPath& to) {
  // The entry itself: a link is no file of its own to copy, and what it
  // points to is never read into a copy.
  const int in = open(fromHost.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (in < 0) return errno == ELOOP ? kAccessDenied : DosErrorFromErrno(errno);
  struct stat info;
  // Tested on the open descriptor, so the answer is about the very file that will be read.
  // O_NONBLOCK let the open return even for a pipe without a writer; this is where such a file is
  // refused.
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return kAccessDenied;
  }
  int out = -1;
  std::string hidden;
  // The hidden file goes in the new name's own directory, so the closing rename does not have to
  // cross file systems.
  int error = detail::CreateHiddenFile(to.hostParent, out, hidden);
  if (error != kOk) {
    close(in);
    return error;
  }
  detail::TakeModeAndOwner(out, info);
  char buffer[64 * 1024];
  bool stopped = false;
  for (;;) {
    // Told to end: the half copy goes before the end comes.
    if (StopRequested()) {
      stopped = true;
      error = kDiskWrite;
      break;
    }
    const ssize_t count = read(in, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error = kDiskRead;
    if (count <= 0) break;
    // A write may take only part of the buffer. With 65536 bytes read and 40000 written, the next
    // round writes the remaining 25536 from offset 40000. A write of 0 bytes counts as an error,
    // otherwise the loop could spin without progress.
    for (ssize_t done = 0; done < count && error == kOk;) {
      const ssize_t n = detail::WriteCall(out, buffer + done, static_cast<std::size_t>(count - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = kDiskWrite;
      done += n > 0 ? n : 0;
    }
    if (error != kOk) break;
  }
  close(in);
  // The dates are set after the last write, which would move the modification time again, and
  // before the sync, so that it covers them too.
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  futimens(out, times);
  // EINVAL means the file system offers no sync for this file and does not spoil the copy.
  if (error == kOk && detail::FsyncCall(out) != 0 && errno != EINVAL) error = kDiskWrite;
  if (detail::CloseCall(out) != 0 && error == kOk) error = kDiskWrite;
  // If another program took the name during the copy, its file stays and the copy is dropped
  // below.
  if (error == kOk && detail::RenameCall(hidden.c_str(), to.host.c_str(), /*replace=*/false) != 0) {
    error = DosErrorFromErrno(errno, true);
  }
  if (error != kOk) detail::UnlinkCall(hidden.c_str());
  // Comes last, when both descriptors are closed and the hidden file has been unlinked, so the
  // cleanup is done even if the call does not return.
  if (stopped) CheckForStop();
  return error;
}

}  // namespace

bool LinkOrCopy(const std::string& existing, const std::string& newName) {
  detail::ResolvedPath source, target;
  int error = ResolveExisting(existing, source);
  if (error != kOk) return Fail(error);
  error = detail::ResolvePath(newName, target, false);
  if (error != kOk) return Fail(error);
  if (source.isRoot || target.isRoot || target.exists) return Fail(kAccessDenied);
  if (detail::LinkCall(source.host.c_str(), target.host.c_str()) == 0) return Succeed();
  // No links on this file system (or none to this file): a copy instead.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK && errno != ENOSYS) {
    // Errors outside that list, such as EEXIST or ENOSPC, would not be cured by copying and are
    // reported at once.
    return Fail(DosErrorFromErrno(errno, true));
  }
  error = CopyUnderNewName(source.host, target);
  return error == kOk ? Succeed() : Fail(error);
}

bool SetAside(const std::string& dosPath, std::string& aside) {
  detail::ResolvedPath path;
  int error = ResolveExisting(dosPath, path);
  if (error != kOk) return Fail(error);
  struct stat info;
  if (path.isRoot || lstat(path.host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return Fail(kAccessDenied);
  // Shared by all calls and advanced on every attempt, so successive tries use different names;
  // the process id keeps running processes apart. Process 4321 tries .kvl-aside-4321-0, then
  // .kvl-aside-4321-1 if the first name was left by an earlier process with the same id.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string hidden = ".kvl-aside-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    if (detail::RenameCall(path.host.c_str(), detail::JoinHost(path.hostParent, hidden).c_str(), false) == 0) {
      std::vector<std::string> parts = path.parts;
      parts.back() = hidden;
      aside = detail::FormatDosPath(path.drive, parts);
      return Succeed();
    }
    if (errno != EEXIST) return Fail(DosErrorFromErrno(errno, true));
  }
  return Fail(kAccessDenied);
}

std::string NewHiddenName(const std::string& dosFolder) {
  const bool separated = !dosFolder.empty() && dosFolder.back() == '\\';
  return (separated ? dosFolder : dosFolder + "\\") + detail::NewHiddenLeaf();
}

void RemoveOwnLeftovers(const std::string& dosFolder) {
  constexpr time_t kQuietFor = 60 * 60;
  const int saved = TakeIoResult();
  detail::ResolvedPath path;
  const bool root = dosFolder.size() == 2 && dosFolder[1] == ':';
  if (detail::ResolvePath(root ? dosFolder + "\\" : dosFolder, path, false) == kOk && path.exists &&
      detail::TakeOwnHiddenSeen(path.host)) {
    if (DIR* dir = opendir(path.host.c_str())) {
      const time_t now = time(nullptr);
      while (const dirent* entry = readdir(dir)) {
        // IsHiddenLeaf also hands back the process id in the name. Signal 0 delivers nothing and
        // only asks whether that process exists; ESRCH alone proves it does not, while EPERM means
        // it runs under another user, so its file stays.
        long pid = 0;
        if (!detail::IsHiddenLeaf(entry->d_name, pid)) continue;
        // A running process (this one too) may still be writing it.
        if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        // A file written 3599 seconds ago stays, one of 3600 goes. A date in the future gives a
        // negative age and stays too.
        if (now - info.st_mtime < kQuietFor) continue;
        detail::UnlinkCall(detail::JoinHost(path.host, entry->d_name).c_str());
      }
      closedir(dir);
    }
  }
  SetIoResult(saved);
}

bool FileExists(const std::string& dosPath) { return StatIs(dosPath, S_IFREG); }

bool DirectoryExists(const std::string& dosPath) { return StatIs(dosPath, S_IFDIR); }

bool EntryExists(const std::string& dosPath) {
  detail::ResolvedPath path;
  return detail::ResolvePath(dosPath, path, false) == kOk && path.exists;
}

bool NameTaken(const std::string& dosPath) {
  detail::ResolvedPath path;
  return detail::ResolvePath(dosPath, path, false, detail::LeafLookup::New) == kOk && path.exists;
}

bool IsSymbolicLink(const std::string& dosPath) {
  detail::ResolvedPath path;
  if (ResolveExisting(dosPath, path) != kOk || path.isRoot) return false;
  struct stat info;
  return lstat(path.host.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string ResolvedDosPath(const std::string& dosPath) {
  detail::ResolvedPath path;
  if (detail::ResolvePath(dosPath, path, false) != kOk) return "";
  char resolved[PATH_MAX];
  if (path.exists || path.isRoot) {
    // A dangling link counts as existing, but realpath cannot reach its target, so the answer is
    // empty.
    if (realpath(path.host.c_str(), resolved) == nullptr) return "";
    return DosPathOfHost(resolved);
  }
  // realpath needs an existing path, so for a free name only the parent is resolved and the leaf
  // is added back as text.
  if (realpath(path.hostParent.c_str(), resolved) == nullptr) return "";
  const std::string parent = DosPathOfHost(resolved);
  if (parent.empty()) return "";
  return parent.back() == '\\' ? parent + path.leaf : parent + "\\" + path.leaf;
}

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

bool SetFileTime(const std::string& dosPath, uint32_t packed, bool followLinks) {
  detail::ResolvedPath path;
  int error = ResolveExisting(dosPath, path);
  if (error != kOk) return Fail(error);
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time alone and makes utimensat ignore the tv_sec beside it.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = HostTimeFromDos(packed);
  times[1].tv_nsec = 0;
  const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
  if (utimensat(AT_FDCWD, path.host.c_str(), times, flags) != 0) return Fail(DosErrorFromErrno(errno, true));
  return Succeed();
}

bool SyncDirectory(const std::string& dosDirPath) {
  detail::ResolvedPath path;
  int error = detail::ResolvePath(dosDirPath, path, false);
  if (error != kOk) return Fail(error);
  // ResolveExisting would answer kFileNotFound here; a missing directory is to be reported as
  // kPathNotFound, so the test is made directly.
  if (!path.exists) return Fail(kPathNotFound);
  if (!detail::IsDirectory(path.host)) return Fail(kPathNotFound);
  // Some file systems cannot sync a directory; their entries are then as
  // stable as they can be made.
  if (!detail::SyncHostDirectory(path.host)) return Fail(kDiskWrite);
  return Succeed();
}

}  // namespace kvl::dos
