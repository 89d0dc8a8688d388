// Directory search (find first / find next with attribute 0): ordinary files
// with a DOS 8.3 name, upper case, in ascending name order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl::dos {

struct DirEntry {
  std::string name;   // NAME.EXT, upper case, at most 12 characters
  std::string hostName;  // the same name as it is spelled on disk
  uint32_t time = 0;  // packed DOS date and time
  int64_t size = 0;
};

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
