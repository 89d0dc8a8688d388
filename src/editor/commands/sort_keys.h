// The key of the sort in the one form the sort works with: four words,
// compared in turn, that order entries exactly as CompareSortKeys does.
#pragma once

#include <cstdint>

#include "store/listing.h"

namespace kvl {

// A group's key, worked out once before the sort. Size and the two dates are
// one number (the signed size with its sign bit turned, the packed dates as
// they are) in the first word. A name (N) is its first 12 bytes, big-endian,
// in the first two words, and its length in the byte after them (13 for any
// longer name, under LONG NAMES); by extension (E) the extension so in the
// first two words and the base in the last two (none after a cut
// extension). A text shorter than the
// other and equal to its beginning thus comes first, zero bytes in a name
// included.
struct SortKey {
  uint64_t Words[4];
  // A text of the key is longer than its 12 bytes: where the words of two
  // keys are equal, only the entries themselves tell them apart.
  bool Cut;
};

// The key of a file entry by N, E, S, F or D; every other key makes the same
// key for every entry.
SortKey MakeSortKey(const FileEntry& entry, char key);

// Below 0, 0 or above 0 as the words of a and b order them. Where it gives
// 0 and a.Cut is set (then so is b.Cut), CompareSortKeys decides.
inline int CompareWords(const SortKey& a, const SortKey& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.Words[i] != b.Words[i]) return a.Words[i] < b.Words[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace kvl
