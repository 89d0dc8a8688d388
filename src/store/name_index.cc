// The directory table's name index: open addressing over one flat table.
#include "store/name_index.h"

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

NameIndex::NameIndex(std::size_t count, NameOf nameOf, const void* table) : nameOf_(nameOf), table_(table) {
  // Three buckets for every two names: runs stay short, and the table of an
  // area of 32,000 files is about 12 bytes a file.
  buckets_.resize(count + count / 2 + 16);
  // Backwards, so that each chain starts at the first slot of its name.
  for (int slot = static_cast<int>(count) - 1; slot >= 0; --slot) {
    const std::string_view name = Name(slot);
    Bucket& bucket = buckets_[BucketOf(name, HashOf(name))];
    if (bucket.first >= 0) {
      // Names of a directory search differ: the chains are made only for a
      // table that repeats one.
      if (next_.empty()) next_.assign(count, -1);
      next_[static_cast<std::size_t>(slot)] = bucket.first;
    }
    bucket.named = slot;
    bucket.first = slot;
  }
}

std::size_t NameIndex::BucketOf(std::string_view name, uint32_t hash) const {
  const std::size_t size = buckets_.size();
  // The hash scaled onto the table (no division).
  for (std::size_t i = static_cast<std::size_t>((static_cast<uint64_t>(hash) * size) >> 32);; i = i + 1 == size ? 0 : i + 1) {
    const Bucket& bucket = buckets_[i];
    // A bucket whose slots are all taken stays, so that the runs of other
    // names stay whole.
    if (bucket.named < 0 || Name(bucket.named) == name) return i;
  }
}

int NameIndex::Take(std::string_view name) {
  Bucket& bucket = buckets_[BucketOf(name, HashOf(name))];
  const int slot = bucket.first;
  if (slot < 0) return -1;
  bucket.first = next_.empty() ? -1 : next_[static_cast<std::size_t>(slot)];
  return slot;
}

}  // namespace kvl
