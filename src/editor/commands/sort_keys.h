// The keys of the sort in the forms the sort works with: as one number for
// size and the two dates, as a short row of bytes for name and extension.
// Each form orders entries exactly as CompareSortKeys does.
#pragma once

#include <cstdint>

#include "store/listing.h"

namespace kvl {

// S, F and D: keys that are numbers.
bool IsNumberKey(char key);

// The key of a file entry as an unsigned number in the order of the key:
// the signed size with its sign bit turned, the packed dates as they are.
uint64_t NumberKey(const FileEntry& entry, char key);

// A name key (N or E) as 12 bytes and the place of its group: comparing
// (High, Low) as numbers compares by key, then by place.
struct TextKey {
  uint64_t High;  // bytes 0..7 of the key
  uint64_t Low;   // bytes 8..11 above the place
};

inline bool operator<(const TextKey& a, const TextKey& b) {
  return a.High != b.High ? a.High < b.High : a.Low < b.Low;
}
inline bool SameText(const TextKey& a, const TextKey& b) {
  return a.High == b.High && (a.Low >> 32) == (b.Low >> 32);
}

// The bytes are the name (N), or the extension in 3 bytes and then the base
// in 9 (E), each filled up with zero bytes. False when the key does not fit
// that form (a longer extension or base, or a zero byte in the name) or the
// key is not a name key; the sort then compares the entries themselves.
bool MakeTextKey(const FileEntry& entry, char key, uint32_t place, TextKey& out);

}  // namespace kvl
