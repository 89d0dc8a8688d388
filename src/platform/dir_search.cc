// Directory search: the ordinary files of a directory that have a DOS 8.3
// name (and where asked, a long name), matched against a DOS pattern, in ascending order of the upper-case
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
#include "platform/new_files.h"
#include "platform/stop_check.h"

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

// The bytes a long name may not hold besides the control bytes: the blank,
// and what a DOS path or a pattern gives a meaning of its own.
struct LongNameChars {
  bool allowed[256];
  constexpr LongNameChars() : allowed() {
    for (int c = 0; c < 256; ++c) allowed[c] = c >= 0x20 && c != 0x7F && c != ' ';
    for (const char* c = "\"*/:<>?\\|"; *c != 0; ++c) allowed[static_cast<unsigned char>(*c)] = false;
  }
};
constexpr LongNameChars kLongNameChars;

// A name of the Long rule that has no 8.3 form (checked first by the caller).
bool IsLongNameSpelling(std::string_view host) {
  if (host.empty() || host.size() > FileName::kMaxLength || host[0] == '.') return false;
  for (const char c : host) {
    if (!kLongNameChars.allowed[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

// The first 12 bytes of a long name in capitals, zero-padded: the key that
// orders it among the 8.3 names.
void MakeLongKey(std::string_view host, DosKey& key) {
  std::memset(key.upper, 0, sizeof key.upper);
  const std::size_t length = std::min(host.size(), sizeof key.upper);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = host[i];
    key.upper[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  key.length = host.size();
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

// One name the search has read: the upper-case name (of a long name its
// first 12 bytes) as two integers that compare as its bytes do, its host
// spelling (an 8.3 name is at most 12 bytes; a long name is kept beside the
// hits, and its place and its next 8 bytes in capitals are held here) and what the directory entry says of its
// type. Everything travels with the record, so that the sorted records are
// read in order.
struct Hit {
  uint64_t high;
  uint32_t low;
  uint8_t length;
  uint8_t type;
  bool isLong;
  char host[12];
};

// ASCII letters in capitals, byte by byte, then the shorter first.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t length = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i] >= 'a' && a[i] <= 'z' ? a[i] - 32 : a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i] >= 'a' && b[i] <= 'z' ? b[i] - 32 : b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// d_type values that can never be a regular file, so need no stat.
bool NeverAFile(uint8_t type) { return type != DT_REG && type != DT_LNK && type != DT_UNKNOWN; }

class Search {
 public:
  Search(DIR* dir, const CompiledPattern& pattern, const SearchLimit* limit, NameRule rule)
      : dir_(dir), pattern_(pattern), limit_(limit), longNames_(rule == NameRule::Long && pattern.everything) {}

  // Reads the directory to its end, or (with a limit) until more than the
  // limit's files have been seen. False in the second case.
  bool Read(detail::DirectoryIndex* index) {
    std::size_t counted = 0;
    std::size_t checkAt = limit_ != nullptr ? limit_->maxFiles + 1 : 0;
    while (const dirent* item = readdir(dir_)) {
      CheckForStop();
      const std::string_view name = item->d_name;
      if (index != nullptr && name != "." && name != "..") index->AddNew(name);
      if (name[0] == '.') {
        if (name.starts_with(detail::kOwnHiddenPrefix)) sawOwnHidden_ = true;
        continue;
      }
      DosKey key;
      bool isLong = false;
      if (MakeDosKey(name, key)) {
        if (!KeyMatches(key, pattern_)) continue;
      } else if (longNames_ && IsLongNameSpelling(name)) {
        MakeLongKey(name, key);
        isLong = true;
      } else {
        continue;
      }
      Add(key, name, item->d_type, isLong);
      if (limit_ == nullptr || NeverAFile(item->d_type)) continue;
      const std::string_view seen = isLong ? name : std::string_view(key.upper, key.length);
      if (limit_->notCounted != nullptr && limit_->notCounted(seen)) continue;
      if (++counted < checkAt) continue;
      // Enough files for a refusal, unless names in two cases are one file
      // or some are no files: the hits so far are counted as they would be
      // found.
      if (CountFiles() > limit_->maxFiles) return false;
      checkAt = counted + 1;
    }
    return true;
  }

  // A hidden name of the program's own was read (a leftover, maybe).
  bool SawOwnHidden() const { return sawOwnHidden_; }

  std::vector<DirEntry> Entries() {
    Sort();
    std::vector<DirEntry> entries;
    entries.reserve(hits_.size());
    dos::HostTimeConverter times;
    ForEachFile([&](std::string_view host, bool isLong, const struct stat& info) {
      const uint32_t time = times.ToDos(info.st_mtime);
      const auto size = static_cast<int64_t>(info.st_size);
      entries.push_back(isLong ? DirEntry::OfLong(host, time, size) : DirEntry::Of(host, time, size));
    });
    return entries;
  }

 private:
  void Add(const DosKey& key, std::string_view host, uint8_t type, bool isLong) {
    Hit hit{BigEndian64(key.upper), BigEndian32(key.upper + 8), static_cast<uint8_t>(host.size()), type, isLong, {}};
    if (isLong) {
      // Kept in one buffer: the spelling with a closing NUL for the stat,
      // then the name in capitals, which orders names that begin alike.
      const auto offset = static_cast<uint32_t>(longHosts_.size());
      longHosts_.resize(offset + 2 * host.size() + 1);
      char* kept = longHosts_.data() + offset;
      std::memcpy(kept, host.data(), host.size());
      kept[host.size()] = '\0';
      for (std::size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        kept[host.size() + 1 + i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      }
      std::memcpy(hit.host, &offset, sizeof offset);
      // Bytes 12 to 19 in capitals beside it: names that begin alike are
      // mostly told apart without the buffer.
      const uint64_t next = WordAt(std::string_view(longHosts_).substr(offset + host.size() + 1), sizeof key.upper);
      std::memcpy(hit.host + sizeof offset, &next, sizeof next);
    } else {
      std::memcpy(hit.host, host.data(), host.size());
    }
    hits_.push_back(hit);
    sorted_ = false;
  }

  std::string_view Host(const Hit& hit) const {
    if (!hit.isLong) return std::string_view(hit.host, hit.length);
    uint32_t offset;
    std::memcpy(&offset, hit.host, sizeof offset);
    return std::string_view(longHosts_.data() + offset, hit.length);
  }

  // A long hit's name in capitals.
  std::string_view Capitals(const Hit& hit) const {
    uint32_t offset;
    std::memcpy(&offset, hit.host, sizeof offset);
    return std::string_view(longHosts_.data() + offset + hit.length + 1, hit.length);
  }

  // Two hits of one key in capitals: 0 when they are one name (8.3 names of
  // one key are; long names that begin alike need the rest compared).
  int CompareCapitals(const Hit& a, const Hit& b) const {
    if (!a.isLong && !b.isLong) return 0;
    if (a.isLong && b.isLong) {
      const uint64_t na = NextWord(a);
      const uint64_t nb = NextWord(b);
      if (na != nb) return na < nb ? -1 : 1;
      return CompareRest(Capitals(a), Capitals(b));
    }
    return CompareIgnoringCase(Host(a), Host(b));
  }

  static uint64_t NextWord(const Hit& hit) {
    uint64_t word;
    std::memcpy(&word, hit.host + sizeof(uint32_t), sizeof word);
    return word;
  }

  // Bytes at..at+7 of a name as a big-endian word, zero bytes past its end.
  static uint64_t WordAt(std::string_view name, std::size_t at) {
    char bytes[8] = {};
    if (at < name.size()) std::memcpy(bytes, name.data() + at, std::min<std::size_t>(8, name.size() - at));
    return BigEndian64(bytes);
  }

  // Two names whose first 20 bytes are equal, by the rest, eight bytes at a
  // time (a name holds no zero byte), then the shorter first.
  static int CompareRest(std::string_view a, std::string_view b) {
    const std::size_t longer = std::max(a.size(), b.size());
    for (std::size_t at = sizeof(DosKey::upper) + 8; at < longer; at += 8) {
      const uint64_t wa = WordAt(a, at);
      const uint64_t wb = WordAt(b, at);
      if (wa != wb) return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }

  // Two hits of one key: the same 8.3 name, or long names that begin alike.
  bool SameName(const Hit& a, const Hit& b) const {
    return a.high == b.high && a.low == b.low && CompareCapitals(a, b) == 0;
  }

  // Hits of one key: by the whole name in capitals (long names that begin
  // alike), then by host spelling in byte order.
  int CompareHosts(const Hit& a, const Hit& b) const {
    if (const int order = CompareCapitals(a, b); order != 0) return order;
    return Host(a).compare(Host(b));
  }

  // Names that differ only in case are one DOS name: the smallest host name
  // in byte order is the one a lookup of the name finds, so it is the one seen.
  void Sort() {
    if (sorted_) return;
    std::sort(hits_.begin(), hits_.end(), [this](const Hit& a, const Hit& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      return CompareHosts(a, b) < 0;
    });
    sorted_ = true;
  }

  // Calls found(host spelling, long, stat) for each DOS name whose smallest
  // spelling is a regular file (a link to one included), in ascending order.
  template <class Found>
  void ForEachFile(Found found) {
    for (std::size_t i = 0; i < hits_.size(); ++i) {
      const Hit& hit = hits_[i];
      if (i > 0 && SameName(hits_[i - 1], hit)) continue;
      if (NeverAFile(hit.type)) continue;
      // An 8.3 name is copied to have its NUL; a long one has it in the buffer.
      const std::string shortHost(hit.isLong ? std::string_view() : Host(hit));
      const std::string_view host = hit.isLong ? Host(hit) : std::string_view(shortHost);
      struct stat info;
      detail::CountCall(static_cast<int>(CountedCall::SearchStat));
      if (fstatat(dirfd(dir_), host.data(), &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
      found(host, hit.isLong, info);
    }
  }

  // The files among the hits so far that count against the limit.
  std::size_t CountFiles() {
    Sort();
    std::size_t files = 0;
    ForEachFile([&](std::string_view host, bool isLong, const struct stat&) {
      if (limit_->notCounted == nullptr) {
        ++files;
      } else if (!limit_->notCounted(isLong ? std::string(host) : detail::UpperAscii(host))) {
        ++files;
      }
    });
    return files;
  }

  DIR* dir_;
  const CompiledPattern& pattern_;
  const SearchLimit* limit_;
  const bool longNames_;
  bool sawOwnHidden_ = false;
  std::vector<Hit> hits_;
  std::string longHosts_;  // the long names read, each spelled and in capitals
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

std::vector<DirEntry> Find(const std::string& dosPattern, const SearchLimit* limit, bool& overLimit, NameRule rule) {
  overLimit = false;
  std::string pattern, hostDir;
  DIR* dir = OpenSearchDirectory(dosPattern, pattern, hostDir);
  if (dir == nullptr) return {};
  detail::CountCall(static_cast<int>(CountedCall::DirectoryRead));
  const CompiledPattern compiled(pattern);
  Search search(dir, compiled, limit, rule);

  // In a lookup scope the names read are kept for the lookups that follow
  // (the catalogue of the directory just searched, for one).
  struct stat info;
  const bool keep = detail::ScopeActive() && fstat(dirfd(dir), &info) == 0;
  detail::DirectoryIndex index;
  const bool whole = search.Read(keep ? &index : nullptr);
  if (search.SawOwnHidden()) detail::NoteOwnHiddenSeen(hostDir);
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

bool IsLongName(std::string_view hostName) {
  DosKey key;
  return !MakeDosKey(hostName, key) && IsLongNameSpelling(hostName);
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

std::vector<DirEntry> FindFiles(const std::string& dosPattern, NameRule rule) {
  bool overLimit = false;
  return Find(dosPattern, nullptr, overLimit, rule);
}

std::vector<DirEntry> FindFiles(const std::string& dosPattern, const SearchLimit& limit, bool& overLimit,
                                NameRule rule) {
  return Find(dosPattern, &limit, overLimit, rule);
}

}  // namespace kvl::dos
