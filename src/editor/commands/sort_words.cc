// A radix sort, least significant byte first, over the four bytes of the
// high half. A byte that is the same in every word takes no step.
#include "editor/commands/sort_words.h"

#include <utility>

namespace kvl {

uint64_t* SortWordsByHighHalf(uint64_t* words, uint64_t* spare, uint32_t count) {
  if (count < 2) return words;
  constexpr int kBytes = 4;
  uint32_t counts[kBytes][256] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t w = words[i];
    for (int b = 0; b < kBytes; ++b) ++counts[b][(w >> (32 + 8 * b)) & 0xFF];
  }
  uint64_t* from = words;
  uint64_t* to = spare;
  for (int b = 0; b < kBytes; ++b) {
    uint32_t* bucket = counts[b];
    const int shift = 32 + 8 * b;
    if (bucket[(from[0] >> shift) & 0xFF] == count) continue;  // one value of this byte
    uint32_t next = 0;  // bucket counts become the first index of each bucket
    for (int v = 0; v < 256; ++v) next += std::exchange(bucket[v], next);
    for (uint32_t i = 0; i < count; ++i) to[bucket[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

}  // namespace kvl
