// A stable sort of 64-bit words by their high 32 bits: the sort of number
// keys, each word a key above the place of its group.
#pragma once

#include <cstdint>

namespace kvl {

// Sorts words[0..count) by their high 32 bits, keeping words with equal high
// bits in the order they had. spare: room for count words, used as the other
// half of each step. Returns the array that holds the result (words or
// spare). O(count) for each byte of the high bits that differs among them.
uint64_t* SortWordsByHighHalf(uint64_t* words, uint64_t* spare, uint32_t count);

}  // namespace kvl
