// The held area directories, and the test of an open file against them.
#include "platform/held_directories.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dir_index.h"
#include "platform/fault_injection.h"
#include "platform/held_directory_table.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos {
namespace detail {
namespace {

std::vector<HeldDirectory> held;

// Where the host names each open descriptor of the process.
constexpr std::string_view kDescriptorEntries = "/proc/self/fd/";

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsHeld(const struct stat& directory) {
  for (const HeldDirectory& dir : held) {
    if (dir.device == directory.st_dev && dir.inode == directory.st_ino) return true;
  }
  return false;
}

// As on a host without /proc/self/fd (for the tests of that way).
bool noDescriptorEntries = false;

// True when the host directory is a held one and its entry of that name is
// the very file that is open (not a link, nor another file renamed there
// since).
bool IsEntryOfHeldDirectory(const struct stat& opened, std::string_view hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string parent(slash == 0 ? std::string_view("/") : hostPath.substr(0, slash));
  const std::string leaf(hostPath.substr(slash + 1));
  if (leaf.empty()) return false;
  const int dir = open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  struct stat directory, entry;
  const bool inside = fstat(dir, &directory) == 0 && IsHeld(directory) &&
                      fstatat(dir, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(entry, opened);
  close(dir);
  return inside;
}

}  // namespace

bool LiesInHeldDirectory(int fd, const std::string& openedAs) {
  struct stat opened;
  if (fstat(fd, &opened) != 0) return false;
  // Opened under a name of a held directory without following a link: the
  // common case, told without asking where the file is.
  if (IsEntryOfHeldDirectory(opened, openedAs)) return true;
  if (noDescriptorEntries) return false;
  // Where the open file is now, as the kernel names it (a link followed to
  // another area's file).
  char where[PATH_MAX];
  const std::string self = std::string(kDescriptorEntries) + std::to_string(fd);
  const ssize_t length = readlink(self.c_str(), where, sizeof where - 1);
  if (length <= 0 || where[0] != '/') return false;
  return IsEntryOfHeldDirectory(opened, std::string_view(where, static_cast<std::size_t>(length)));
}

const std::vector<HeldDirectory>& HeldDirectories() { return held; }

const HeldDirectory* HeldPrefixOf(char drive, const std::vector<std::string>& parts, std::size_t most) {
  const HeldDirectory* best = nullptr;
  for (const HeldDirectory& dir : held) {
    const std::size_t size = dir.parts.size();
    if (dir.drive != drive || size > most || size > parts.size()) continue;
    if (best != nullptr && best->parts.size() >= size) continue;
    bool same = true;
    for (std::size_t i = 0; i < size && same; ++i) same = SameIgnoringCase(dir.parts[i], parts[i]);
    if (same) best = &dir;
  }
  return best;
}

bool StillHeld(const HeldDirectory& dir) {
  struct stat now;
  // A directory removed since is gone, though its descriptor still holds it.
  if (!dir.checked) return fstat(dir.fd, &now) == 0 && now.st_nlink > 0;
  return stat(dir.through.c_str(), &now) == 0 && now.st_dev == dir.device && now.st_ino == dir.inode;
}

std::string ShownHostPath(const std::string& host) {
  // Only a path through a descriptor's entry is shown otherwise: one through
  // a host path that is checked is that path already. (Holding each of 256
  // areas compared its path with every area held before it.)
  if (!host.starts_with(kDescriptorEntries)) return host;
  for (const HeldDirectory& dir : held) {
    if (dir.checked || host.compare(0, dir.through.size(), dir.through) != 0) continue;
    if (host.size() == dir.through.size()) return dir.host;
    if (host[dir.through.size()] == '/') return dir.host + host.substr(dir.through.size());
  }
  return host;
}

}  // namespace detail

bool HoldDirectory(const std::string& dosFolder) {
  detail::ResolvedPath path;
  if (detail::ResolvePath(dosFolder, path, false, detail::LeafLookup::Listed) != kOk || !path.exists) return false;
  // Opened from the directory above it where the scope keeps that one open
  // (the areas side by side at start-up, just tested from it): one name
  // walked, not the whole path.
  const int parent = detail::KeptDirectoryDescriptor(path.hostParent);
  const int fd = parent >= 0 ? openat(parent, path.leaf.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                             : open(path.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  const bool seen = fstat(fd, &info) == 0;
  if (!seen || detail::IsHeld(info)) {
    close(fd);
    return seen;
  }
  detail::HeldDirectory dir;
  dir.fd = fd;
  dir.device = info.st_dev;
  dir.inode = info.st_ino;
  dir.drive = path.drive;
  dir.parts = path.parts;
  dir.host = detail::ShownHostPath(path.host);
  // The descriptor's entry, where the host has one that leads to it.
  dir.through = std::string(detail::kDescriptorEntries) + std::to_string(fd);
  // Whether the host has such entries is found once: every descriptor of
  // the process has one where the first had.
  static bool entriesLead = false;
  struct stat through;
  if (detail::noDescriptorEntries ||
      (!entriesLead && (stat(dir.through.c_str(), &through) != 0 || !detail::SameFile(through, info)))) {
    dir.through = dir.host;
    dir.checked = true;
  } else {
    entriesLead = true;
  }
  detail::held.push_back(std::move(dir));
  // Paths into it resolved before are resolved again, through it; the
  // directories above it stay as resolved.
  detail::ForgetResolvedWithin(path.host);
  return true;
}

void SimulateNoDescriptorEntries(bool on) { detail::noDescriptorEntries = on; }

void ReleaseHeldDirectories() {
  for (const detail::HeldDirectory& dir : detail::held) close(dir.fd);
  detail::held.clear();
  detail::ForgetResolvedDirectories();
}

}  // namespace kvl::dos
