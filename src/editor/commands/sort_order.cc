// The final order of the descending bubble sort, computed in O(n log n).
//
// The bubble sort runs passes over places 1..m. A pass carries a group to
// the right while the next key is not lower (equal keys are exchanged) and
// leaves each group it passes one place to the left; the next pass ends at
// the last exchange. Low keys travel right. Why the order below is the one
// the passes leave:
//
// 1. The group carried at any point of a pass is the first group of the
//    lowest key met so far in that pass. A group is passed, and moves one
//    place left, exactly when some group before it has a key as low as its
//    own or lower; otherwise it is carried until the next lower key.
// 2. Take any key value u. The places that hold keys of u or below move as
//    one pattern: after each pass the i-th of them stands where the (i+1)-th
//    stood, one place further left, and the pattern fills from the end of
//    the bound. So after t passes every such key stands behind every higher
//    key exactly when t >= H(u), the number of keys of u or below that stand
//    before the last higher key at the start.
// 3. The places past the bound are final, and they fill from the right. Each
//    pass settles the front group of the lowest key still unsettled; when
//    that is the key's last group and everything after it is already final,
//    the same pass settles the front group of the next key up as well. So a
//    key with k groups settles one group a pass, in passes S..S+k-1: the
//    lowest key starts in pass 1, and each next key up starts in the pass
//    where the key below it ends when by then every lower key u has
//    H(u) <= that pass - 1 (by 2, the lower keys then stand final and in
//    order behind it), else in the pass after.
// 4. Within one key: a group with d groups of lower keys before it is passed
//    in each of the first d passes and then reaches the front of its key,
//    where the groups of that key stand with only higher keys between them.
//    Each pass carries the first of them past the rest, so they go round
//    like a queue that turns once a pass; a group joins at the back after
//    pass d, behind the one that turned in that pass.
// 5. When the key starts settling (pass S) every one of its groups is in the
//    queue; pass S carries the front to the bound and each later pass the
//    next one, so the key ends in the reverse of its queue at pass S.
//
// The tests hold this against the bubble sort itself on many inputs.
#include "editor/commands/sort_order.h"

#include <algorithm>
#include <bit>

namespace kvl {
namespace {

// A Fenwick tree of counts over slots 0..size-1: the free slots of a long
// queue. It spans a power of two of slots, those from size on counting 0, so
// that finding the n-th free slot takes the same steps every time.
class FreeSlotTree {
 public:
  // words: WordsFor(size) words.
  static std::size_t WordsFor(uint32_t size) { return static_cast<std::size_t>(SpanOf(size)) + 1; }

  // Every slot below size is free.
  FreeSlotTree(uint32_t* words, uint32_t size) : tree_(words), span_(SpanOf(size)) {
    tree_[0] = 0;
    for (uint32_t i = 1; i <= span_; ++i) {
      const uint32_t first = i - (i & (0u - i));  // word i counts slots first..i-1
      tree_[i] = first >= size ? 0 : std::min(i, size) - first;
    }
  }
  void Take(uint32_t slot) {
    for (uint32_t i = slot + 1; i <= span_; i += i & (0u - i)) --tree_[i];
  }
  // The n-th free slot (n from 1).
  uint32_t Nth(uint32_t n) const {
    uint32_t at = 0;
    for (uint32_t step = span_; step > 0; step >>= 1) {
      const uint32_t count = tree_[at + step];
      const bool past = count < n;
      at += past ? step : 0;
      n -= past ? count : 0;
    }
    return at;  // words are 1-based, slots 0-based
  }

 private:
  static uint32_t SpanOf(uint32_t size) { return std::bit_ceil(std::max(size, 1u)); }

  uint32_t* tree_;
  uint32_t span_;
};

// Queues up to this long are built by moving words (a row of at most 8 KiB,
// each word going in with one memmove), longer ones with a tree.
constexpr uint32_t kShortQueue = 2048;

// How many of the keys met so far are lower than a key, for keys met one
// after another. Each level l of a binary tree over the keys counts, for
// every node key >> l, the keys met below it; the keys lower than a key are
// those below the left neighbours of its path, one a level where the path
// turns right. Every key takes the same steps, with no branch whose outcome
// hangs on the key.
class LowerKeyCounts {
 public:
  static constexpr int kMaxLevels = 32;
  static std::size_t WordsFor(std::size_t keys) { return 2 * keys + 2 * kMaxLevels; }

  // words: WordsFor(keys) words; keys at least 1.
  LowerKeyCounts(uint32_t* words, uint32_t keys) {
    while (levels_ < kMaxLevels && ((keys - 1) >> levels_) != 0) ++levels_;
    uint32_t* at = words;
    for (int l = 0; l < levels_; ++l) {
      level_[l] = at;
      const uint32_t nodes = ((keys - 1) >> l) + 2;  // the last node's right neighbour too
      std::fill(at, at + nodes, 0u);
      at += nodes;
    }
  }

  // The count of keys met so far that are lower than `key`; then `key` is met.
  uint32_t LowerThenMeet(uint32_t key) {
    uint32_t lower = 0;
    for (int l = 0; l < levels_; ++l) {
      const uint32_t node = key >> l;
      lower += level_[l][node ^ 1u] & (0u - (node & 1u));
      ++level_[l][node];
    }
    return lower;
  }

 private:
  uint32_t* level_[kMaxLevels] = {};
  int levels_ = 0;
};

// For each entry of `ascending`: how many places before it hold a lower key;
// and for each key the end of its entries in `ascending`. byPlace: count
// words of scratch.
void CountLowerBefore(uint32_t count, const uint32_t* ascending, const uint32_t* rank, uint32_t* lower,
                      uint32_t* keyEnd, uint32_t* byPlace, LowerKeyCounts& keys) {
  for (uint32_t place = 0; place < count; ++place) byPlace[place] = keys.LowerThenMeet(rank[place]);
  for (uint32_t j = 0; j < count; ++j) {
    lower[j] = byPlace[ascending[j]];
    keyEnd[rank[ascending[j]]] = j + 1;
  }
}

// For each key: the last place that holds a higher key, or count when none.
void LastHigherPlace(uint32_t count, const uint32_t* rank, uint32_t* lastHigher) {
  uint32_t known = 0;  // keys 0..known-1 have their place
  for (uint32_t place = count; place-- > 0;) {
    while (known < rank[place]) lastHigher[known++] = place;
  }
  std::fill(lastHigher + known, lastHigher + count, count);
}

// The front of a queue of `size` after `turns` turns; front is at most size
// (size standing for 0). Most turns are fewer than size: no division then;
// the others divide in 32 bits where they fit, the cheaper division.
uint32_t TurnedFront(uint32_t front, uint64_t turns, uint32_t size) {
  if (turns >= size) {
    const uint64_t total = front + turns;
    if (total <= UINT32_MAX) return static_cast<uint32_t>(total) % size;
    return static_cast<uint32_t>(total % size);
  }
  const auto turned = static_cast<uint32_t>(front + turns);
  return turned >= size ? turned - size : turned;
}

// The queue read from its front, written in reverse: the order the key's
// groups end in. row holds the queue as a row whose front is at `front`.
void WriteQueueReversed(const uint32_t* row, uint32_t size, uint32_t front, uint32_t* out) {
  uint32_t* at = out + size;
  for (uint32_t slot = front; slot < size; ++slot) *--at = row[slot];
  for (uint32_t slot = 0; slot < front; ++slot) *--at = row[slot];
}

// Puts the places of one key (ascending[start..end)) in the order its queue
// leaves them, the key settling from pass `firstPass` on. lower holds their
// counts of lower keys before them and is used up. treeWords: room for the row or the tree of a queue of that size.
void PlaceKey(const uint32_t* ascending, uint32_t start, uint32_t end, uint64_t firstPass, uint32_t* lower,
              uint32_t* treeWords, uint32_t* out) {
  const uint32_t size = end - start;
  if (size == 1) {
    out[0] = ascending[start];
    return;
  }
  const bool together = lower[start] == lower[end - 1];  // the counts only grow
  // The queue as a row with its front at `front`; turning moves the front,
  // a group joining goes in just before it. Record where each one goes in.
  uint32_t front = 0;
  uint32_t inQueue = 0;
  uint32_t pass = lower[start];  // the queue turns from the pass after this one
  for (uint32_t j = start; j < end; ++j) {
    if (lower[j] != pass) {
      front = TurnedFront(front, lower[j] - pass, inQueue);
      pass = lower[j];
    }
    lower[j] = front;  // where it goes in, counted in the row as it is then
    ++front;
    ++inQueue;
  }
  front = TurnedFront(front, firstPass - 1 - pass, size);

  if (together) {
    // All went in at once, each behind the one before: the row is their
    // order of places.
    WriteQueueReversed(ascending + start, size, front, out);
    return;
  }
  uint32_t* row = treeWords;
  if (size <= kShortQueue) {
    // A short row is built one going in at a time.
    for (uint32_t j = start; j < end; ++j) {
      const uint32_t at = lower[j];
      const uint32_t length = j - start;  // the row so far
      if (length - at < 16) {
        for (uint32_t k = length; k > at; --k) row[k] = row[k - 1];
      } else {
        std::copy_backward(row + at, row + length, row + length + 1);
      }
      row[at] = ascending[j];
    }
    WriteQueueReversed(row, size, front, out);
    return;
  }
  // A long one with a tree of the free slots: the last to go in keeps the
  // slot it went in at; each earlier one takes that slot among those still
  // free.
  FreeSlotTree freeSlots(treeWords, size);
  for (uint32_t j = end; j-- > start;) {
    const uint32_t slot = freeSlots.Nth(lower[j] + 1);
    freeSlots.Take(slot);
    const uint32_t fromFront = slot >= front ? slot - front : slot + size - front;
    out[size - 1 - fromFront] = ascending[j];
  }
}

}  // namespace

// lower, lastHigher and keyEnd, then the key counts, later a queue's row or
// its tree (a queue is at most count long).
std::size_t ExchangeOrderWorkWords(std::size_t count) {
  return 3 * count + std::max(FreeSlotTree::WordsFor(static_cast<uint32_t>(count)), LowerKeyCounts::WordsFor(count));
}

void ExchangeOrder(uint32_t count, const uint32_t* ascending, const uint32_t* rank, uint32_t* order,
                   uint32_t* work) {
  if (count == 0) return;
  if (rank[ascending[count - 1]] == count - 1) {
    // No two keys are equal: each key is a queue of one, and the order is
    // the ascending one turned round.
    std::reverse_copy(ascending, ascending + count, order);
    return;
  }
  const uint32_t keyCount = rank[ascending[count - 1]] + 1;
  uint32_t* lower = work;                  // count words
  uint32_t* lastHigher = work + count;     // count words
  uint32_t* keyEnd = work + 2 * count;     // count words
  uint32_t* treeWords = work + 3 * count;  // the key counts, then the queues' trees
  LowerKeyCounts keys(treeWords, keyCount);
  CountLowerBefore(count, ascending, rank, lower, keyEnd, lastHigher, keys);
  LastHigherPlace(count, rank, lastHigher);

  uint64_t lastPass = 0;     // the pass in which the key below settles its last group
  uint64_t lowerFinal = 0;   // the passes after which every lower key stands final
  for (uint32_t start = 0, key = 0; key < keyCount; ++key) {
    const uint32_t end = keyEnd[key];
    const uint64_t firstPass = key == 0 ? 1 : (lastPass - 1 >= lowerFinal ? lastPass : lastPass + 1);
    lastPass = firstPass + (end - start) - 1;
    // The higher keys come first in the order.
    PlaceKey(ascending, start, end, firstPass, lower, treeWords, order + (count - end));
    const uint32_t higher = count - end;
    if (higher > 0) lowerFinal = std::max<uint64_t>(lowerFinal, lastHigher[key] + 1 - higher);
    start = end;
  }
}

}  // namespace kvl
