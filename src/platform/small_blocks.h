// Memory for the many small records of a listing: blocks of up to 256 bytes,
// carved from 64 KiB slabs in classes of 8 bytes, with no header of their
// own (an entry of 72 bytes takes 72, a malloc block would take 80, a text of
// 43 bytes 48 instead of 64). A new block is the free block of the lowest
// address in its class, so that blocks made one after another lie in memory
// one after another, whatever order earlier ones were freed in. Slabs stay
// with the process (as the heap does), so that loading the next area reuses
// them.
#pragma once

#include <cstddef>

namespace kvl {

inline constexpr std::size_t kLargestSmallBlock = 256;

// A block of size bytes (1 to kLargestSmallBlock), aligned for any record of
// that size; nullptr when there is no memory.
void* AllocateSmall(std::size_t size) noexcept;
// Gives back a block of AllocateSmall, with the size it was asked with.
void FreeSmall(void* block, std::size_t size) noexcept;

}  // namespace kvl
