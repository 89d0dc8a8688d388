// The directory table's name index.
#include "store/name_index.h"

namespace kvl {

NameIndex::NameIndex(const std::vector<std::string_view>& names) : next_(names.size(), -1) {
  first_.reserve(names.size());
  // Backwards, so that each chain starts at the first slot of its name.
  for (int slot = static_cast<int>(names.size()) - 1; slot >= 0; --slot) {
    auto [it, inserted] = first_.try_emplace(names[slot], slot);
    if (!inserted) {
      next_[slot] = it->second;
      it->second = slot;
    }
  }
}

int NameIndex::Take(std::string_view name) {
  auto it = first_.find(name);
  if (it == first_.end()) return -1;
  const int slot = it->second;
  if (next_[slot] < 0) {
    first_.erase(it);
  } else {
    it->second = next_[slot];
  }
  return slot;
}

}  // namespace kvl
