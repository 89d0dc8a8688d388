// Hidden files, modes and owners taken over, directory syncs.
#include "platform/new_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <set>
#include <string_view>
#include <sys/random.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/host_calls.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos::detail {

namespace {

constexpr std::string_view kHiddenPrefix = kOwnHiddenPrefix;
constexpr std::size_t kUnguessableDigits = 16;

// Random words are fetched this many at a time: a move of a thousand files
// makes a thousand hidden names, and one call of the random source for each
// cost more than the name's use. A forked child that takes the same words
// makes other names still: its process number differs.
constexpr std::size_t kRandomWordsFetched = 32;

uint64_t Unguessable() {
  static uint64_t words[kRandomWordsFetched];
  static std::size_t left = 0;
  if (left == 0 && getrandom(words, sizeof words, 0) == static_cast<ssize_t>(sizeof words)) left = kRandomWordsFetched;
  if (left > 0) {
    return words[--left];
  }
  // No random source: time and a counter still differ between calls.
  static uint64_t counter = 0;
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^ (++counter << 44);
}

std::set<std::string>& DirectoriesWithOwnHidden() {
  static std::set<std::string> directories;
  return directories;
}

}  // namespace

void NoteOwnHiddenSeen(const std::string& hostDir) { DirectoriesWithOwnHidden().insert(hostDir); }

bool TakeOwnHiddenSeen(const std::string& hostDir) { return DirectoriesWithOwnHidden().erase(hostDir) > 0; }

std::string NewHiddenLeaf() {
  char digits[kUnguessableDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(Unguessable()));
  return std::string(kHiddenPrefix) + std::to_string(getpid()) + "-" + digits;
}

bool IsHiddenLeaf(const std::string& name, long& pid) {
  if (!name.starts_with(kHiddenPrefix)) return false;
  const std::size_t dash = name.find('-', kHiddenPrefix.size());
  if (dash == std::string::npos || dash == kHiddenPrefix.size() || dash > kHiddenPrefix.size() + 9) return false;
  if (name.size() != dash + 1 + kUnguessableDigits) return false;
  pid = 0;
  for (std::size_t i = kHiddenPrefix.size(); i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    pid = pid * 10 + (name[i] - '0');
  }
  for (std::size_t i = dash + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int CreateHiddenFile(const std::string& hostDir, int& fd, std::string& hostPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    hostPath = JoinHost(hostDir, NewHiddenLeaf());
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
