// Directory search (find first / find next with attribute 0): ordinary files
// with a DOS 8.3 name, upper case, in ascending name order; where long names
// are asked for, also the files whose names have no 8.3 form.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "utility/file_name.h"

namespace kvl::dos {

// One file a search found: 32 bytes (a search of 32,000 files is held in
// one block of a megabyte; a long name adds a block of its own).
struct DirEntry {
  // NAME.EXT, upper case, at most 12 characters; a long name (one with no
  // 8.3 form) as it is spelled on disk.
  FileName name;
  uint16_t lowerCase = 0;  // the letters spelled in lower case on disk (bit i: character i); kLong for a long name
  uint32_t time = 0;       // packed DOS date and time
  int64_t size = 0;

  // An 8.3 name has at most 12 letters: these bits are never all set for one.
  static constexpr uint16_t kLong = 0xFFFF;

  // The entry of a host name (an 8.3 name of at most 12 characters).
  static DirEntry Of(std::string_view host, uint32_t time, int64_t size) {
    DirEntry entry;
    char upper[FileName::kInPlace];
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
  // The entry of a long host name, kept as it is spelled.
  static DirEntry OfLong(std::string_view host, uint32_t time, int64_t size) {
    DirEntry entry;
    entry.name = host;
    entry.lowerCase = kLong;
    entry.time = time;
    entry.size = size;
    return entry;
  }
  bool IsLong() const { return lowerCase == kLong; }
  // The same name as it is spelled on disk.
  FileName HostName() const {
    if (lowerCase == 0 || IsLong()) return name;
    const std::string_view upper = name;
    char host[FileName::kInPlace];
    for (std::size_t i = 0; i < upper.size(); ++i) {
      host[i] = (lowerCase >> i & 1) != 0 ? static_cast<char>(upper[i] + 32) : upper[i];
    }
    return FileName(std::string_view(host, upper.size()));
  }
};
static_assert(sizeof(DirEntry) == 32);

// Searches for a pattern such as "C:\FILES\*.*" or "SYSTEM??.BBS" (relative to
// the current directory). Sets the I/O result: 0 (also when nothing matched),
// 3 when the directory does not exist, 15 for a bad drive.
//
// The names a search sees: Dos83, the 8.3 names alone; Long, besides them
// every name of 1 to 255 bytes with no 8.3 form (longer than 8.3, or with
// several points) that holds no blank, no control byte (below 32, and 127)
// and none of " * / : < > ? \ |, and does not start with a point. A pattern
// other than "*.*" matches no long name.
enum class NameRule : uint8_t { Dos83, Long };
std::vector<DirEntry> FindFiles(const std::string& dosPattern, NameRule rule = NameRule::Dos83);

// A search that gives up on a directory holding too many files: as soon as it
// has read more than maxFiles names of regular files (names in two cases
// being one file, and names notCounted accepts not counting: an 8.3 name in
// capitals, a long one as spelled), it stops
// reading, returns nothing and sets overLimit. Found in another order, those
// same names would make the same count, so the directory is refused whatever
// order its names come in.
struct SearchLimit {
  std::size_t maxFiles = 0;
  bool (*notCounted)(std::string_view upperName) = nullptr;
};
std::vector<DirEntry> FindFiles(const std::string& dosPattern, const SearchLimit& limit, bool& overLimit,
                                NameRule rule = NameRule::Dos83);

// True when a host file name has a DOS 8.3 form (at most 8 + "." + 3
// characters, no blank, none of the characters DOS forbids).
bool IsDosName(const std::string& hostName);
// True when a host file name is one the Long rule sees beside the 8.3 names.
bool IsLongName(std::string_view hostName);
// DOS wildcard match of an 8.3 name against a pattern, ignoring case: "?"
// matches one character or nothing at the end of the name or extension part,
// "*" stands for the rest of its part; a lone "*" matches only names without
// an extension, "*.*" every name.
bool MatchesPattern(const std::string& name, const std::string& pattern);

}  // namespace kvl::dos
