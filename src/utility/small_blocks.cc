// The small-block slabs. Each class keeps its slabs in address order and a
// bit for every block of a slab (set: free); a new block is the free block of
// the lowest address. So a listing loaded after another one was sorted and
// freed lies in memory in the order of its lines, as it would with malloc,
// and a pass over its entries reads memory in order (a free list would hand
// the blocks back in the order they were freed: the sorted order).
#include "utility/small_blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <functional>
#include <vector>

namespace kvl {

#if KVL_PLAIN_SMALL_BLOCKS

void* AllocateSmall(std::size_t size) noexcept {
  if (size == 0 || size > kLargestSmallBlock) return nullptr;
  return ::operator new(size, std::nothrow);
}

void FreeSmall(void* block, std::size_t size) noexcept {
  if (block == nullptr || size == 0 || size > kLargestSmallBlock) return;
  // The sized form lets the sanitizer check the size too; clang before 19
  // offers it only with -fsized-deallocation.
#if defined(__cpp_sized_deallocation)
  ::operator delete(block, size);
#else
  ::operator delete(block);
#endif
}

#else

namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kClasses = kLargestSmallBlock / kGranule;
constexpr std::size_t kSlabSize = 64 * 1024;
constexpr std::size_t kMostBlocks = kSlabSize / kGranule;

// At the start of every slab; its blocks follow.
struct Slab {
  uint32_t blockSize;
  uint32_t capacity;
  uint32_t free;
  uint32_t firstWord;  // no free block before this word of `bits`
  char* blocks;
  uint64_t bits[kMostBlocks / 64];
};

struct SizeClass {
  std::vector<Slab*> slabs;  // in address order
  std::size_t firstWithFree = 0;  // no slab before it has a free block
};

// Made on first use and never destroyed: an object of static storage may
// take blocks before this file's statics are made or give them back after
// they would be gone, and the slabs stay reachable to the end, as the heap's
// memory does.
std::array<SizeClass, kClasses>& Classes() {
  static auto* const classes = new std::array<SizeClass, kClasses>();
  return *classes;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

// A slab is an ordinary heap block: it takes the place of what the heap has
// freed (a directory search's buffers) instead of adding to it.
Slab* NewSlab(std::size_t blockSize) {
  void* memory = std::malloc(kSlabSize);
  if (memory == nullptr) return nullptr;
  Slab* slab = static_cast<Slab*>(memory);
  const std::size_t header = (sizeof(Slab) + 15) / 16 * 16;
  slab->blockSize = static_cast<uint32_t>(blockSize);
  slab->capacity = static_cast<uint32_t>((kSlabSize - header) / blockSize);
  slab->free = slab->capacity;
  slab->firstWord = 0;
  slab->blocks = static_cast<char*>(memory) + header;
  std::fill(std::begin(slab->bits), std::end(slab->bits), 0);
  for (uint32_t i = 0; i < slab->capacity; ++i) slab->bits[i / 64] |= uint64_t{1} << (i % 64);
  return slab;
}

// A block given back that the slabs do not hold as taken: the caller's fault,
// found before it corrupts a slab.
[[noreturn]] void NotABlock(const char* what) {
  std::fprintf(stderr, "FreeSmall: %s\n", what);
  std::abort();
}

void* TakeBlock(Slab& slab) {
  for (uint32_t word = slab.firstWord;; ++word) {
    if (slab.bits[word] == 0) continue;
    const int bit = std::countr_zero(slab.bits[word]);
    slab.bits[word] &= slab.bits[word] - 1;
    slab.firstWord = word;
    --slab.free;
    return slab.blocks + (static_cast<std::size_t>(word) * 64 + static_cast<std::size_t>(bit)) * slab.blockSize;
  }
}

}  // namespace

void* AllocateSmall(std::size_t size) noexcept {
  if (size == 0 || size > kLargestSmallBlock) return nullptr;
  SizeClass& c = Classes()[ClassOf(size)];
  while (c.firstWithFree < c.slabs.size() && c.slabs[c.firstWithFree]->free == 0) ++c.firstWithFree;
  if (c.firstWithFree == c.slabs.size()) {
    Slab* slab = NewSlab((ClassOf(size) + 1) * kGranule);
    if (slab == nullptr) return nullptr;
    const auto at = std::lower_bound(c.slabs.begin(), c.slabs.end(), slab, std::less<const Slab*>());
    c.firstWithFree = static_cast<std::size_t>(at - c.slabs.begin());
    c.slabs.insert(at, slab);
    // The slabs after it may have free blocks again only if they were
    // skipped: none were (firstWithFree was at the end).
  }
  return TakeBlock(*c.slabs[c.firstWithFree]);
}

void FreeSmall(void* block, std::size_t size) noexcept {
  if (block == nullptr || size == 0 || size > kLargestSmallBlock) return;
  SizeClass& c = Classes()[ClassOf(size)];
  // The slab of the highest address not above the block.
  const auto after = std::upper_bound(c.slabs.begin(), c.slabs.end(), static_cast<Slab*>(block),
                                      [](const Slab* a, const Slab* b) { return std::less<const Slab*>()(a, b); });
  if (after == c.slabs.begin()) NotABlock("a pointer below every slab of its size");
  Slab* slab = *(after - 1);
  const char* const at = static_cast<char*>(block);
  if (at < slab->blocks) NotABlock("a pointer into a slab's header");
  const std::size_t offset = static_cast<std::size_t>(at - slab->blocks);
  const std::size_t index = offset / slab->blockSize;
  if (index >= slab->capacity) NotABlock("a pointer beyond its slab's blocks");
  if (offset % slab->blockSize != 0) NotABlock("a pointer inside a block");
  const uint64_t bit = uint64_t{1} << (index % 64);
  if ((slab->bits[index / 64] & bit) != 0) NotABlock("a block freed twice");
  slab->bits[index / 64] |= bit;
  slab->firstWord = std::min(slab->firstWord, static_cast<uint32_t>(index / 64));
  ++slab->free;
  c.firstWithFree = std::min(c.firstWithFree, static_cast<std::size_t>(after - 1 - c.slabs.begin()));
}

#endif

}  // namespace kvl
