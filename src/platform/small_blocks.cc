// The small-block slabs: one free list and one slab being carved per class.
#include "platform/small_blocks.h"

#include <array>
#include <cstdlib>

namespace kvl {
namespace {

// Block sizes are multiples of this, so a freed block has room for the link that FreeBlock writes
// into it.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kClasses = kLargestSmallBlock / kGranule;
constexpr std::size_t kSlabSize = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* carve = nullptr;  // the rest of the slab being carved
  std::size_t left = 0;
};

std::array<SizeClass, kClasses> classes;

// Rounds up to whole granules, counted from zero: 1 to 8 bytes give class 0, 9 give class 1. A
// size of 0 would wrap around, so callers refuse it first.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* AllocateSmall(std::size_t size) noexcept {
  if (size == 0 || size > kLargestSmallBlock) return nullptr;
  SizeClass& c = classes[ClassOf(size)];
  if (c.free != nullptr) {
    FreeBlock* block = c.free;
    c.free = block->next;
    return block;
  }
  const std::size_t blockSize = (ClassOf(size) + 1) * kGranule;
  // A remainder too small for one block is dropped: 24-byte blocks leave 16 of the 65536 bytes
  // unused.
  if (c.left < blockSize) {
    char* slab = static_cast<char*>(std::malloc(kSlabSize));
    if (slab == nullptr) return nullptr;
    c.carve = slab;
    c.left = kSlabSize;
  }
  void* block = c.carve;
  c.carve += blockSize;
  c.left -= blockSize;
  return block;
}

// The size must fall in the class the block was allocated from, since the block itself records
// none.
void FreeSmall(void* block, std::size_t size) noexcept {
  if (block == nullptr || size == 0 || size > kLargestSmallBlock) return;
  SizeClass& c = classes[ClassOf(size)];
  FreeBlock* freed = static_cast<FreeBlock*>(block);
  freed->next = c.free;
  c.free = freed;
}

}  // namespace kvl
