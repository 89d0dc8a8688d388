// The "heap=" figure. A DOS program reported the largest free block of its
// heap; on Linux memory is overcommitted, so the honest figure is what the
// program could still be given: the smallest of what the kernel reports
// available and the room left under every limit that applies to the process.
#include "platform/free_memory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace kvl::dos {
namespace {

// The whole of a small file (those of /proc and /sys), "" when it cannot be
// read.
std::string ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t count = read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(block, static_cast<std::size_t>(count));
  }
  close(fd);
  return text;
}

// The first decimal number of a text (a cgroup file such as memory.max);
// -1 when it holds none ("max" means no limit).
int64_t LeadingNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  int64_t value = -1;
  auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() + start) return -1;
  return value;
}

// Room left under a resource limit, given the current use of that resource.
int64_t RoomUnderLimit(int resource, int64_t inUse) {
  struct rlimit limit;
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || inUse < 0) return -1;
  return std::max<int64_t>(static_cast<int64_t>(limit.rlim_cur) - inUse, 0);
}

bool Limited(int resource) {
  struct rlimit limit;
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// The control group's path from /proc/self/cgroup: the unified ("0::") line
// for cgroup v2, the "memory" controller's line for v1.
std::string GroupPath(std::string_view cgroups, bool unified) {
  while (!cgroups.empty()) {
    const std::size_t end = cgroups.find('\n');
    const std::string_view line = cgroups.substr(0, end);
    cgroups = end == std::string_view::npos ? std::string_view() : cgroups.substr(end + 1);
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const bool match = unified ? (line.substr(0, first) == "0" && controllers.empty())
                               : controllers.find("memory") != std::string_view::npos;
    if (match) return std::string(line.substr(second + 1));
  }
  return {};
}

// Limit minus usage of the first directory (the group's own, then the root
// of the mount, which is the group's own inside a container) that has both.
int64_t GroupRoom(const std::string& mount, const std::string& path, const char* limitFile,
                  const char* usageFile) {
  // Without a path of its own the group's directory is the mount: it is
  // asked once.
  const std::size_t tries = path.empty() || path == "/" ? 1 : 2;
  const std::string dirs[] = {mount + path, mount};
  for (std::size_t i = 0; i < tries; ++i) {
    const std::string& dir = dirs[i];
    // A limit without a usage beside it is not used: the usage is read first.
    const int64_t usage = LeadingNumber(ReadWholeFile(dir + "/" + usageFile));
    if (usage < 0) continue;
    const int64_t limit = LeadingNumber(ReadWholeFile(dir + "/" + limitFile));
    // cgroup v1 writes "no limit" as a huge number near INT64_MAX.
    if (limit < 0 || limit >= (int64_t{1} << 62)) return -1;
    return std::max<int64_t>(limit - usage, 0);
  }
  return -1;
}

int64_t ControlGroupRoom() {
  const std::string cgroups = ReadWholeFile("/proc/self/cgroup");
  const int64_t unified =
      GroupRoom("/sys/fs/cgroup", GroupPath(cgroups, true), "memory.max", "memory.current");
  if (unified >= 0) return unified;
  return GroupRoom("/sys/fs/cgroup/memory", GroupPath(cgroups, false), "memory.limit_in_bytes",
                   "memory.usage_in_bytes");
}

}  // namespace

int64_t KilobyteField(std::string_view text, std::string_view name) {
  std::size_t at = 0;
  while ((at = text.find(name, at)) != std::string_view::npos) {
    const bool lineStart = at == 0 || text[at - 1] == '\n';
    const std::size_t colon = at + name.size();
    if (lineStart && colon < text.size() && text[colon] == ':') {
      const int64_t kilobytes = LeadingNumber(text.substr(colon + 1));
      return kilobytes < 0 ? -1 : kilobytes * 1024;
    }
    at = colon;
  }
  return -1;
}

int64_t SmallestKnown(const MemoryFigures& figures) {
  int64_t smallest = -1;
  for (int64_t figure : {figures.available, figures.addressSpaceRoom, figures.dataRoom,
                         figures.groupRoom}) {
    if (figure < 0) continue;
    smallest = smallest < 0 ? figure : std::min(smallest, figure);
  }
  return smallest < 0 ? 0 : smallest;
}

int64_t LargestFreeBlock() {
  MemoryFigures figures;
  figures.available = KilobyteField(ReadWholeFile("/proc/meminfo"), "MemAvailable");
  if (figures.available < 0) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) figures.available = int64_t{pages} * pageSize;
  }
  // The process's sizes matter only under a limit.
  if (Limited(RLIMIT_AS) || Limited(RLIMIT_DATA)) {
    const std::string status = ReadWholeFile("/proc/self/status");
    figures.addressSpaceRoom = RoomUnderLimit(RLIMIT_AS, KilobyteField(status, "VmSize"));
    figures.dataRoom = RoomUnderLimit(RLIMIT_DATA, KilobyteField(status, "VmData"));
  }
  figures.groupRoom = ControlGroupRoom();
  return SmallestKnown(figures);
}

}  // namespace kvl::dos
