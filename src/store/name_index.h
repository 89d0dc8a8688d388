// Finds a file of the directory table by its name without scanning the table:
// each name leads to the first slot that still holds it. Taking a name clears
// that slot from the index, so a later line naming the same file finds the
// next slot of that name, or none (first come, first served).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvl {

class NameIndex {
 public:
  // Indexes names[0..n-1]; slot numbers are the positions in the vector. The
  // texts viewed must stay alive and unchanged until their slot is taken.
  explicit NameIndex(const std::vector<std::string_view>& names);

  // The first slot still holding name, taken out of the index; -1 when none.
  int Take(std::string_view name);

 private:
  std::unordered_map<std::string_view, int> first_;
  std::vector<int> next_;  // the next slot holding the same name, -1 at the end
};

}  // namespace kvl
