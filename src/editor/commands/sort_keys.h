// The key of the sort in the one form the sort works with: four words,
// compared in turn, that order entries exactly as CompareSortKeys does.
#pragma once

#include <cstdint>

#include "store/listing.h"

namespace kvl {

// A group's key, worked out once before the sort. Size and the two dates are
// one number (the signed size with its sign bit turned, the packed dates as
// they are) in the first word. A name (N) is its bytes, big-endian, in the
// first two words, its length in the byte after the twelfth; by extension
// (E) the extension so in the first two words and the base in the last two.
// A text shorter than the other and equal to its beginning thus comes first,
// zero bytes in a name included.
struct SortKey {
  uint64_t Words[4];
  friend bool operator==(const SortKey&, const SortKey&) = default;
  friend bool operator<(const SortKey& a, const SortKey& b) {
    for (int i = 0; i < 4; ++i) {
      if (a.Words[i] != b.Words[i]) return a.Words[i] < b.Words[i];
    }
    return false;
  }
};

// The key of a file entry by N, E, S, F or D; every other key makes the same
// key for every entry.
SortKey MakeSortKey(const FileEntry& entry, char key);

// False when the key of an entry holds only the first 12 bytes of a name or
// of one of its parts: a long file name (LONG NAMES). The sort then compares
// such entries themselves (CompareSortKeys).
bool KeyIsWhole(const FileEntry& entry, char key);

}  // namespace kvl
