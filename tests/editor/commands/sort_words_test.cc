// The radix sort of key words: the same order as a stable sort by the high
// half, whichever of its bytes differ.
#include "editor/commands/sort_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace kvl::test {
namespace {

TEST(SortWordsTest, StableByTheHighHalf) {
  std::mt19937_64 random(99u);
  // Masks of the high half that leave one byte, some bytes or all of them.
  const uint64_t masks[] = {0, 0xFF, 0xFF00, 0xFF00FF, 0x3, 0xFFFFFFFF, 0xF0000000};
  for (const uint32_t count : {0u, 1u, 2u, 7u, 300u, 5000u}) {
    for (const uint64_t mask : masks) {
      std::vector<uint64_t> words(count);
      for (uint32_t i = 0; i < count; ++i) words[i] = ((random() & mask) << 32) | (random() & 0xFFFFFFFF);
      std::vector<uint64_t> expected = words;
      std::stable_sort(expected.begin(), expected.end(),
                       [](uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); });
      std::vector<uint64_t> spare(count);
      const uint64_t* sorted = SortWordsByHighHalf(words.data(), spare.data(), count);
      EXPECT_EQ(std::vector<uint64_t>(sorted, sorted + count), expected) << count << " words, mask " << mask;
    }
  }
}

}  // namespace
}  // namespace kvl::test
