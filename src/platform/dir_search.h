// Directory search (find first / find next with attribute 0): ordinary files
// with a DOS 8.3 name, upper case, in ascending name order.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::dos {

// An 8.3 name held in place (at most 12 bytes, no block of its own): a
// directory of 32,000 files is searched into one block.
class ShortName {
 public:
  static constexpr std::size_t kMaxLength = 12;
  ShortName() = default;
  explicit ShortName(std::string_view text) { Assign(text); }
  ShortName& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  operator std::string_view() const { return std::string_view(bytes_, length_); }
  std::string str() const { return std::string(bytes_, length_); }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  void clear() { length_ = 0; }
  friend bool operator==(const ShortName& a, std::string_view b) { return std::string_view(a) == b; }
  friend std::ostream& operator<<(std::ostream& out, const ShortName& name) { return out << std::string_view(name); }

 private:
  void Assign(std::string_view text) {
    length_ = static_cast<uint8_t>(text.size() < kMaxLength ? text.size() : kMaxLength);
    std::memcpy(bytes_, text.data(), length_);
  }
  char bytes_[kMaxLength] = {};
  uint8_t length_ = 0;
};

// One file a search found: 32 bytes (a search of 32,000 files is held in
// one block of a megabyte).
struct DirEntry {
  ShortName name;          // NAME.EXT, upper case, at most 12 characters
  uint16_t lowerCase = 0;  // the letters spelled in lower case on disk (bit i: character i)
  uint32_t time = 0;       // packed DOS date and time
  int64_t size = 0;

  // The entry of a host name (an 8.3 name of at most 12 characters).
  static DirEntry Of(std::string_view host, uint32_t time, int64_t size) {
    DirEntry entry;
    char upper[ShortName::kMaxLength];
    const std::size_t length = host.size() < sizeof upper ? host.size() : sizeof upper;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = host[i];
      const bool lower = c >= 'a' && c <= 'z';
      upper[i] = lower ? static_cast<char>(c - 32) : c;
      if (lower) entry.lowerCase = static_cast<uint16_t>(entry.lowerCase | 1u << i);
    }
    entry.name = std::string_view(upper, length);
    entry.time = time;
    entry.size = size;
    return entry;
  }
  // The same name as it is spelled on disk.
  ShortName HostName() const {
    if (lowerCase == 0) return name;
    const std::string_view upper = name;
    char host[ShortName::kMaxLength];
    for (std::size_t i = 0; i < upper.size(); ++i) {
      host[i] = (lowerCase >> i & 1) != 0 ? static_cast<char>(upper[i] + 32) : upper[i];
    }
    return ShortName(std::string_view(host, upper.size()));
  }
};
static_assert(sizeof(DirEntry) == 32);

// Searches for a pattern such as "C:\FILES\*.*" or "SYSTEM??.BBS" (relative to
// the current directory). Sets the I/O result: 0 (also when nothing matched),
// 3 when the directory does not exist, 15 for a bad drive.
std::vector<DirEntry> FindFiles(const std::string& dosPattern);

// A search that gives up on a directory holding too many files: as soon as it
// has read more than maxFiles names of regular files (names in two cases
// being one file, and names notCounted accepts not counting), it stops
// reading, returns nothing and sets overLimit. Found in another order, those
// same names would make the same count, so the directory is refused whatever
// order its names come in.
struct SearchLimit {
  std::size_t maxFiles = 0;
  bool (*notCounted)(std::string_view upperName) = nullptr;
};
std::vector<DirEntry> FindFiles(const std::string& dosPattern, const SearchLimit& limit, bool& overLimit);

// True when a host file name has a DOS 8.3 form (at most 8 + "." + 3
// characters, no blank, none of the characters DOS forbids).
bool IsDosName(const std::string& hostName);
// DOS wildcard match of an 8.3 name against a pattern, ignoring case: "?"
// matches one character or nothing at the end of the name or extension part,
// "*" stands for the rest of its part; a lone "*" matches only names without
// an extension, "*.*" every name.
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace kvl::dos
