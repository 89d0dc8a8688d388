// The directory table's name index: open addressing over one flat table.
#include "store/name_index.h"

#include <cstring>

namespace kvl {
namespace {

uint32_t HashOf(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

NameIndex::NameIndex(const std::vector<std::string_view>& names) : next_(names.size(), -1) {
  std::size_t size = 16;
  while (size < names.size() * 2) size *= 2;
  buckets_.resize(size);
  // Backwards, so that each chain starts at the first slot of its name.
  for (int slot = static_cast<int>(names.size()) - 1; slot >= 0; --slot) {
    const std::string_view name = names[static_cast<std::size_t>(slot)];
    if (name.empty() || name.size() > kLongestName) continue;
    const uint32_t hash = HashOf(name);
    Bucket& bucket = buckets_[BucketOf(name, hash)];
    if (bucket.first >= 0) next_[static_cast<std::size_t>(slot)] = bucket.first;
    bucket.hash = hash;
    bucket.length = static_cast<uint8_t>(name.size());
    std::memcpy(bucket.name, name.data(), name.size());
    bucket.first = slot;
  }
}

std::size_t NameIndex::BucketOf(std::string_view name, uint32_t hash) const {
  const std::size_t mask = buckets_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Bucket& bucket = buckets_[i];
    // A bucket once used keeps its name when its slots are all taken, so
    // that the runs of other names stay whole.
    if (bucket.length == 0) return i;
    if (bucket.hash == hash && bucket.Name() == name) return i;
  }
}

int NameIndex::Take(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return -1;
  Bucket& bucket = buckets_[BucketOf(name, HashOf(name))];
  const int slot = bucket.first;
  if (slot < 0) return -1;
  bucket.first = next_[static_cast<std::size_t>(slot)];
  return slot;
}

}  // namespace kvl
