// Memory for the many small records of a listing: blocks of up to 256 bytes,
// carved from 64 KiB slabs in classes of 8 bytes, with no header of their
// own (an entry of 72 bytes takes 72, a malloc block would take 80, a text of
// 43 bytes 48 instead of 64). A new block is the free block of the lowest
// address in its class, so that blocks made one after another lie in memory
// one after another, whatever order earlier ones were freed in. Slabs stay
// with the process (as the heap does), so that loading the next area reuses
// them.
//
// Under AddressSanitizer (make asan), and in a build with
// KARVEL_PLAIN_SMALL_BLOCKS defined (to measure what the slabs save), every
// block is a plain heap block of its own, so that the sanitizer sees a block
// read after it was freed, freed twice or never freed. With the slabs, giving
// back a block twice, or a pointer that is no block of a slab, ends the
// program (std::abort) instead of corrupting the slabs.
#pragma once

#include <cstddef>

#if defined(KARVEL_PLAIN_SMALL_BLOCKS) || defined(__SANITIZE_ADDRESS__)
#define KVL_PLAIN_SMALL_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVL_PLAIN_SMALL_BLOCKS 1
#endif
#endif
#ifndef KVL_PLAIN_SMALL_BLOCKS
#define KVL_PLAIN_SMALL_BLOCKS 0
#endif

namespace kvl {

inline constexpr std::size_t kLargestSmallBlock = 256;
// True when every small block is a heap block of its own (see above).
inline constexpr bool kSmallBlocksArePlain = KVL_PLAIN_SMALL_BLOCKS;

// A block of size bytes (1 to kLargestSmallBlock), aligned for any record of
// that size; nullptr when there is no memory.
void* AllocateSmall(std::size_t size) noexcept;
// Gives back a block of AllocateSmall, with the size it was asked with.
void FreeSmall(void* block, std::size_t size) noexcept;

}  // namespace kvl
