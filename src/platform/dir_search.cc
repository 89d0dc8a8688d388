// Directory search: the ordinary files of a directory that have a DOS 8.3
// name, matched against a DOS pattern, in ascending order of the upper-case
// name so that listings are the same on every file system.
#include "platform/dir_search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos_time.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

namespace kvl::dos {

namespace {

bool IsNameChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F || c == ' ') return false;
  return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

bool ValidPart(std::string_view part, std::size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  return std::all_of(part.begin(), part.end(), [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

// The 11 characters of a DOS directory entry: the name padded to 8, the
// extension padded to 3. In a pattern "*" fills the rest of its part with
// "?", and "?" there also matches the padding.
std::string Expanded(std::string_view text) {
  std::size_t point = text.find('.');
  std::string_view name = text.substr(0, point);
  std::string_view extension = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  std::string result;
  auto add = [&result](std::string_view part, std::size_t width) {
    std::size_t start = result.size();
    for (char c : part) {
      if (result.size() - start == width) break;
      if (c == '*') {
        result.append(width - (result.size() - start), '?');
        break;
      }
      result.push_back(c);
    }
    result.append(width - (result.size() - start), ' ');
  };
  add(name, 8);
  add(extension, 3);
  return result;
}

struct Found {
  std::string upper;
  std::string host;
};

}  // namespace

bool IsDosName(const std::string& hostName) {
  std::size_t point = hostName.find('.');
  if (point == std::string::npos) return ValidPart(hostName, 8);
  return ValidPart(std::string_view(hostName).substr(0, point), 8) &&
         ValidPart(std::string_view(hostName).substr(point + 1), 3);
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // A name longer than 8.3 would be cut by the expansion and match wrongly.
  std::size_t point = name.find('.');
  std::size_t nameLength = point == std::string::npos ? name.size() : point;
  std::size_t extensionLength = point == std::string::npos ? 0 : name.size() - point - 1;
  if (nameLength > 8 || extensionLength > 3) return false;
  std::string expandedName = Expanded(detail::UpperAscii(name));
  std::string expandedPattern = Expanded(detail::UpperAscii(pattern));
  for (std::size_t i = 0; i < expandedName.size(); ++i) {
    if (expandedPattern[i] != '?' && expandedPattern[i] != expandedName[i]) return false;
  }
  return true;
}

std::vector<DirEntry> FindFiles(const std::string& dosPattern) {
  std::string text = WithBackslashes(dosPattern);
  std::size_t split = text.find_last_of("\\:");
  std::string directory = split == std::string::npos ? "." : text.substr(0, split + 1);
  std::string pattern = split == std::string::npos ? text : text.substr(split + 1);
  if (pattern.empty()) pattern = "*.*";

  detail::ResolvedPath where;
  int error = detail::ResolvePath(directory, where, false);
  if (error == kOk && !where.exists) error = kPathNotFound;
  DIR* dir = error == kOk ? opendir(where.host.c_str()) : nullptr;
  if (error == kOk && dir == nullptr) error = errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
  SetIoResult(error);
  if (dir == nullptr) return {};

  std::vector<Found> found;
  while (const dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name[0] == '.' || !IsDosName(name)) continue;
    std::string upper = detail::UpperAscii(name);
    if (MatchesPattern(upper, pattern)) found.push_back({upper, name});
  }

  // Names that differ only in case are one DOS name: the smallest host name
  // in byte order is the one a lookup of the name finds, so it is the one seen.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.upper != b.upper ? a.upper < b.upper : a.host < b.host;
  });
  std::vector<DirEntry> entries;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Found& hit = found[i];
    if (i > 0 && found[i - 1].upper == hit.upper) continue;
    struct stat info;
    if (fstatat(dirfd(dir), hit.host.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    entries.push_back(DirEntry{hit.upper, hit.host, DosTimeFromHost(info.st_mtime), static_cast<int64_t>(info.st_size)});
  }
  closedir(dir);
  return entries;
}

}  // namespace kvl::dos
