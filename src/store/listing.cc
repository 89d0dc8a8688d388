// The date text of a listing entry.
#include "store/listing.h"

#include "utility/small_blocks.h"

namespace kvl {
namespace {

void PutTwoDigits(char* text, unsigned value) {
  text[0] = static_cast<char>('0' + value / 10 % 10);
  text[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

static_assert(sizeof(FileEntry) <= kLargestSmallBlock, "an entry is a small block");
static_assert(sizeof(FileEntry) <= 72, "an entry stays compact");

void* FileEntry::operator new(std::size_t size) {
  void* entry = AllocateSmall(size);
  if (entry == nullptr) throw std::bad_alloc();
  return entry;
}

void* FileEntry::operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateSmall(size); }

void FileEntry::operator delete(void* entry, std::size_t size) noexcept { FreeSmall(entry, size); }

void FileEntry::operator delete(void* entry, const std::nothrow_t&) noexcept { FreeSmall(entry, sizeof(FileEntry)); }

std::string DateTextOf(uint32_t packedTime) {
  // The date is the high half: bits 9-15 year since 1980, 5-8 month, 0-4 day.
  const unsigned date = packedTime >> 16;
  const unsigned year = 1980 + (date >> 9);
  const unsigned month = (date >> 5) & 0x0F;
  const unsigned day = date & 0x1F;
  // Made in place: the loader makes one for every file.
  char text[8] = {0, 0, '/', 0, 0, '/', 0, 0};
  PutTwoDigits(text, month);
  PutTwoDigits(text + 3, day);
  PutTwoDigits(text + 6, year % 100);
  return std::string(text, sizeof text);
}

}  // namespace kvl
