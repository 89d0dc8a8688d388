// The directory table's name index: open addressing over one flat table.
#include "store/name_index.h"

#include <algorithm>
#include <cstring>

namespace kvl {
namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// The eight bytes of a word with a to z in capitals (no carry crosses a byte).
uint64_t InCapitals(uint64_t word) {
  const uint64_t low7 = word & (0x7F * kEveryByte);
  const uint64_t fromA = low7 + (0x80 - 'a') * kEveryByte;      // top bit: at least 'a'
  const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kEveryByte;  // top bit: past 'z'
  const uint64_t lower = fromA & ~pastZ & ~word & (0x80 * kEveryByte);
  return word - (lower >> 2);
}

// Eight bytes at a time (a file name is one word and a half), each word
// in capitals multiplied into the hash: a name spelled in any case has the
// hash of its capitals.
uint32_t HashOf(std::string_view name) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
  for (std::size_t at = 0; at < name.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, name.data() + at, std::min<std::size_t>(8, name.size() - at));
    hash = (hash ^ InCapitals(word)) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  hash *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(hash >> 32);
}

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Equal bytes, or equal but for the case of ASCII letters (eight bytes at a
// time in capitals, then the rest).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    uint64_t wa, wb;
    std::memcpy(&wa, a.data() + i, 8);
    std::memcpy(&wb, b.data() + i, 8);
    if (InCapitals(wa) != InCapitals(wb)) return false;
  }
  for (; i < a.size(); ++i) {
    if (Capital(a[i]) != Capital(b[i])) return false;
  }
  return true;
}

}  // namespace

NameIndex::NameIndex(std::size_t count, NameOf nameOf, const void* table)
    : nameOf_(nameOf), table_(table), taken_(count, false) {
  // Three buckets for every two names: runs stay short, and the table of an
  // area of 32,000 files is about 6 bytes a file.
  buckets_.assign(count + count / 2 + 16, -1);
  std::vector<int32_t> last;  // the last slot of each bucket's chain
  for (int slot = 0; slot < static_cast<int>(count); ++slot) {
    const std::string_view name = Name(slot);
    const std::size_t b = BucketOf(name, HashOf(name));
    if (buckets_[b] < 0) {
      buckets_[b] = slot;
      continue;
    }
    // A repeated name: its slots are chained in order. Names of a directory
    // search differ, so the chains are made only for a table that repeats one.
    if (next_.empty()) {
      next_.assign(count, -1);
      last.assign(buckets_.size(), -1);
    }
    int32_t& tail = last[b];
    next_[static_cast<std::size_t>(tail < 0 ? buckets_[b] : tail)] = slot;
    tail = slot;
  }
}

std::size_t NameIndex::BucketOf(std::string_view name, uint32_t hash) const {
  const std::size_t size = buckets_.size();
  // The hash scaled onto the table (no division).
  for (std::size_t i = static_cast<std::size_t>((static_cast<uint64_t>(hash) * size) >> 32);; i = i + 1 == size ? 0 : i + 1) {
    const int32_t slot = buckets_[i];
    if (slot < 0 || SameName(Name(slot), name)) return i;
  }
}

int NameIndex::Take(std::string_view name) {
  int slot = buckets_[BucketOf(name, HashOf(name))];
  while (slot >= 0 && taken_[static_cast<std::size_t>(slot)]) slot = next_.empty() ? -1 : next_[static_cast<std::size_t>(slot)];
  if (slot < 0) return -1;
  taken_[static_cast<std::size_t>(slot)] = true;
  return slot;
}

}  // namespace kvl
