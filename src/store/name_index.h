// Finds a file of the directory table by its name without scanning the table:
// each name leads to the first slot that still holds it. Taking a name clears
// that slot from the index, so a later line naming the same file finds the
// next slot of that name, or none (first come, first served). Names are
// equal ignoring the case of ASCII letters (a long file name is held as it
// is spelled on disk, an 8.3 name in capitals).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kvl {

class NameIndex {
 public:
  // Indexes the names of slots 0..count-1, as nameOf gives them. The index
  // holds no copy of the names: nameOf must give the same name for a slot as
  // long as the index is used.
  using NameOf = std::string_view (*)(const void* table, int slot);
  NameIndex(std::size_t count, NameOf nameOf, const void* table);

  // The first slot still holding name, taken out of the index; -1 when none.
  int Take(std::string_view name);

 private:
  // The bucket of a name: the one holding it, or the empty one it would go
  // to. One flat table of slot numbers (a bucket keeps the first slot of its
  // name, taken or not, so that the runs of other names stay whole).
  std::size_t BucketOf(std::string_view name, uint32_t hash) const;
  std::string_view Name(int slot) const { return nameOf_(table_, slot); }

  NameOf nameOf_;
  const void* table_;
  std::vector<int32_t> buckets_;  // -1: empty
  std::vector<int32_t> next_;     // the next slot of the same name, -1 at the end; only when names repeat
  std::vector<bool> taken_;
};

}  // namespace kvl
