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

#include "platform/dir_index.h"
#include "platform/dos_time.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"

namespace kvl::dos {

namespace {

// The bytes a DOS name may hold (not the point, which separates its parts).
struct NameChars {
  bool allowed[256];
  constexpr NameChars() : allowed() {
    for (int c = 0; c < 256; ++c) allowed[c] = c >= 0x20 && c != 0x7F && c != ' ';
    for (const char* c = "\"*+,/:;<=>?[\\]|."; *c != 0; ++c) allowed[static_cast<unsigned char>(*c)] = false;
  }
};
constexpr NameChars kNameChars;

bool IsNameChar(unsigned char c) { return kNameChars.allowed[c]; }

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

// The 11 characters of a pattern, once for the whole search.
struct CompiledPattern {
  std::string expanded;
  bool everything = false;  // "*.*" and the like: every 8.3 name matches

  explicit CompiledPattern(const std::string& pattern) : expanded(Expanded(detail::UpperAscii(pattern))) {
    everything = expanded.find_first_not_of('?') == std::string::npos;
  }
};

// An 8.3 name taken apart in one pass: its upper-case form, zero-padded to
// 12 bytes (so that comparing the padded bytes orders the names as strings),
// and the lengths of its two parts. False when the name has no 8.3 form.
struct DosKey {
  char upper[12];
  std::size_t length = 0;
  std::size_t nameLength = 0;
};

bool MakeDosKey(std::string_view host, DosKey& key) {
  if (host.empty() || host.size() > 12) return false;
  std::memset(key.upper, 0, sizeof key.upper);
  std::size_t point = std::string_view::npos;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(host[i]);
    if (c == '.') {
      if (point != std::string_view::npos) return false;
      point = i;
    } else if (!IsNameChar(c)) {
      return false;
    }
    key.upper[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  key.length = host.size();
  key.nameLength = point == std::string_view::npos ? host.size() : point;
  const std::size_t extensionLength = point == std::string_view::npos ? 0 : host.size() - point - 1;
  if (key.nameLength < 1 || key.nameLength > 8) return false;
  if (point != std::string_view::npos && (extensionLength < 1 || extensionLength > 3)) return false;
  return true;
}

bool KeyMatches(const DosKey& key, const CompiledPattern& pattern) {
  if (pattern.everything) return true;
  char expanded[11];
  std::memset(expanded, ' ', sizeof expanded);
  std::memcpy(expanded, key.upper, key.nameLength);
  if (key.nameLength < key.length) std::memcpy(expanded + 8, key.upper + key.nameLength + 1, key.length - key.nameLength - 1);
  for (std::size_t i = 0; i < sizeof expanded; ++i) {
    if (pattern.expanded[i] != '?' && pattern.expanded[i] != expanded[i]) return false;
  }
  return true;
}

uint64_t BigEndian64(const char* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return __builtin_bswap64(value);
}

uint32_t BigEndian32(const char* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return __builtin_bswap32(value);
}

// One name the search has read: the upper-case name as two integers that
// compare as its bytes do, its host spelling (an 8.3 name is at most 12
// bytes) and what the directory entry says of its type. Everything travels
// with the record, so that the sorted records are read in order.
struct Hit {
  uint64_t high;
  uint32_t low;
  uint8_t length;
  uint8_t type;
  char host[12];

  std::string Host() const { return std::string(host, length); }
};

// d_type values that can never be a regular file, so need no stat.
bool NeverAFile(uint8_t type) { return type != DT_REG && type != DT_LNK && type != DT_UNKNOWN; }

class Search {
 public:
  Search(DIR* dir, const CompiledPattern& pattern, const SearchLimit* limit)
      : dir_(dir), pattern_(pattern), limit_(limit) {}

  // Reads the directory to its end, or (with a limit) until more than the
  // limit's files have been seen. False in the second case.
  bool Read(detail::DirectoryIndex* index) {
    std::size_t counted = 0;
    std::size_t checkAt = limit_ != nullptr ? limit_->maxFiles + 1 : 0;
    while (const dirent* item = readdir(dir_)) {
      const std::string_view name = item->d_name;
      if (index != nullptr && name != "." && name != "..") index->AddNew(name);
      if (name[0] == '.') continue;
      DosKey key;
      if (!MakeDosKey(name, key) || !KeyMatches(key, pattern_)) continue;
      Add(key, name, item->d_type);
      if (limit_ == nullptr || NeverAFile(item->d_type)) continue;
      if (limit_->notCounted != nullptr && limit_->notCounted(std::string_view(key.upper, key.length))) continue;
      if (++counted < checkAt) continue;
      // Enough files for a refusal, unless names in two cases are one file
      // or some are no files: the hits so far are counted as they would be
      // found.
      if (CountFiles() > limit_->maxFiles) return false;
      checkAt = counted + 1;
    }
    return true;
  }

  std::vector<DirEntry> Entries() {
    Sort();
    std::vector<DirEntry> entries;
    entries.reserve(hits_.size());
    dos::HostTimeConverter times;
    ForEachFile([&](const std::string& host, const struct stat& info) {
      entries.push_back(DirEntry::Of(host, times.ToDos(info.st_mtime), static_cast<int64_t>(info.st_size)));
    });
    return entries;
  }

 private:
  void Add(const DosKey& key, std::string_view host, uint8_t type) {
    Hit hit{BigEndian64(key.upper), BigEndian32(key.upper + 8), static_cast<uint8_t>(host.size()), type, {}};
    std::memcpy(hit.host, host.data(), host.size());
    hits_.push_back(hit);
    sorted_ = false;
  }

  static int CompareHosts(const Hit& a, const Hit& b) {
    const int order = std::memcmp(a.host, b.host, std::min(a.length, b.length));
    return order != 0 ? order : static_cast<int>(a.length) - static_cast<int>(b.length);
  }

  // Names that differ only in case are one DOS name: the smallest host name
  // in byte order is the one a lookup of the name finds, so it is the one seen.
  void Sort() {
    if (sorted_) return;
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      return CompareHosts(a, b) < 0;
    });
    sorted_ = true;
  }

  // Calls found(host spelling, stat) for each DOS name whose smallest spelling is
  // a regular file (a link to one included), in ascending order.
  template <class Found>
  void ForEachFile(Found found) {
    for (std::size_t i = 0; i < hits_.size(); ++i) {
      const Hit& hit = hits_[i];
      if (i > 0 && hits_[i - 1].high == hit.high && hits_[i - 1].low == hit.low) continue;
      if (NeverAFile(hit.type)) continue;
      const std::string host = hit.Host();
      struct stat info;
      detail::CountCall(static_cast<int>(CountedCall::SearchStat));
      if (fstatat(dirfd(dir_), host.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
      found(host, info);
    }
  }

  // The files among the hits so far that count against the limit.
  std::size_t CountFiles() {
    Sort();
    std::size_t files = 0;
    ForEachFile([&](const std::string& host, const struct stat&) {
      if (limit_->notCounted == nullptr || !limit_->notCounted(detail::UpperAscii(host))) ++files;
    });
    return files;
  }

  DIR* dir_;
  const CompiledPattern& pattern_;
  const SearchLimit* limit_;
  std::vector<Hit> hits_;
  bool sorted_ = true;
};

// Opens the directory of a DOS pattern; the I/O result is set.
DIR* OpenSearchDirectory(const std::string& dosPattern, std::string& pattern, std::string& hostDir) {
  std::string text = WithBackslashes(dosPattern);
  std::size_t split = text.find_last_of("\\:");
  std::string directory = split == std::string::npos ? "." : text.substr(0, split + 1);
  pattern = split == std::string::npos ? text : text.substr(split + 1);
  if (pattern.empty()) pattern = "*.*";

  detail::ResolvedPath where;
  int error = detail::ResolvePath(directory, where, false);
  if (error == kOk && !where.exists) error = kPathNotFound;
  DIR* dir = error == kOk ? opendir(where.host.c_str()) : nullptr;
  if (error == kOk && dir == nullptr) error = errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
  SetIoResult(error);
  hostDir = where.host;
  return dir;
}

std::vector<DirEntry> Find(const std::string& dosPattern, const SearchLimit* limit, bool& overLimit) {
  overLimit = false;
  std::string pattern, hostDir;
  DIR* dir = OpenSearchDirectory(dosPattern, pattern, hostDir);
  if (dir == nullptr) return {};
  detail::CountCall(static_cast<int>(CountedCall::DirectoryRead));
  const CompiledPattern compiled(pattern);
  Search search(dir, compiled, limit);

  // In a lookup scope the names read are kept for the lookups that follow
  // (the catalogue of the directory just searched, for one).
  struct stat info;
  const bool keep = detail::ScopeActive() && fstat(dirfd(dir), &info) == 0;
  detail::DirectoryIndex index;
  const bool whole = search.Read(keep ? &index : nullptr);
  if (keep && whole) {
    detail::KeepDirectory(hostDir, detail::StampOfDirectory(info), std::move(index));
  }
  std::vector<DirEntry> entries;
  if (whole) {
    entries = search.Entries();
  } else {
    overLimit = true;
  }
  closedir(dir);
  return entries;
}

}  // namespace

bool IsDosName(const std::string& hostName) {
  DosKey key;
  return MakeDosKey(hostName, key);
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
  bool overLimit = false;
  return Find(dosPattern, nullptr, overLimit);
}

std::vector<DirEntry> FindFiles(const std::string& dosPattern, const SearchLimit& limit, bool& overLimit) {
  return Find(dosPattern, &limit, overLimit);
}

}  // namespace kvl::dos
