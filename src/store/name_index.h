// Finds a file of the directory table by its name without scanning the table:
// each name leads to the first slot that still holds it. Taking a name clears
// that slot from the index, so a later line naming the same file finds the
// next slot of that name, or none (first come, first served).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kvl {

class NameIndex {
 public:
  // Indexes names[0..n-1] (8.3 names, at most 12 characters; a longer one is
  // never found); slot numbers are the positions in the vector. The index
  // keeps its own copy of each name.
  explicit NameIndex(const std::vector<std::string_view>& names);

  // The first slot still holding name, taken out of the index; -1 when none.
  int Take(std::string_view name);

 private:
  // The bucket of a name: the one holding it, or the empty one it would go
  // to. One flat table, so that a lookup touches one or two cache lines.
  std::size_t BucketOf(std::string_view name, uint32_t hash) const;

  static constexpr std::size_t kLongestName = 12;
  struct Bucket {
    uint32_t hash = 0;
    int32_t first = -1;  // the first slot still holding the name; -1 none
    uint8_t length = 0;  // 0: never used
    char name[kLongestName];
    std::string_view Name() const { return std::string_view(name, length); }
  };
  std::vector<Bucket> buckets_;
  std::vector<int> next_;  // the next slot holding the same name, -1 at the end
};

}  // namespace kvl
