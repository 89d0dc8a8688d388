// One area's catalogue in memory: the merged lines of its directory and its
// FILES.BBS, numbered from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/bounded_string.h"
#include "utility/compact_string.h"
#include "utility/file_name.h"
#include "platform/file_stamp.h"

namespace kvl {

enum class EntryKind : uint8_t {
  None = 0,  // a new entry before its creator sets the kind
  Comment = 1,
  Present = 2,
  Missing = 3,
  Orphan = 4,
  Transferred = 5,  // only inside one move or copy
};

// An area of 32,000 entries holds 32,000 of these: every text is held in the
// entry (the short ones) or in one block of its own size (the comment line
// and the description, which most entries leave empty or short, and a long
// file name). The fields
// are laid out by size, so that an entry takes 72 bytes.
struct FileEntry {
  EntryKind Kind = EntryKind::None;
  bool Marked = false;
  // File lines, upper case. An 8.3 name is held in the entry; a long name
  // (only under LONG NAMES) in a block of its own.
  FileName Name;
  // The name as a catalogue line writes it: the on-disk spelling of a file
  // that is present, the old line's spelling of a missing one; empty, or not
  // Name in another case, means Name.
  FileName Spelling;
  InlineString<8> DateText;  // mm/dd/yy; empty for Missing
  uint32_t FileTime = 0;    // packed DOS date and time; 0 for Missing
  int64_t Size = 0;         // 0 for Missing
  PackedString<128> Text;   // comment lines
  PackedString<80> Description;

  // Entries are small blocks: no header, no rounding to a malloc size.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* entry, std::size_t size) noexcept;
  static void operator delete(void* entry, const std::nothrow_t&) noexcept;
};

// The description an orphan carries; move and copy rely on it.
inline constexpr const char* kOrphanDescription = "Orphan";

struct AreaListing {
  // Room for `capacity` entries (the MAX FBBS ENTRIES setting when created).
  explicit AreaListing(int capacity) : Slots(capacity + 1) {}

  int AreaNumber = 0;
  bool Changed = false;
  bool FilesBbsMissing = false;
  // The end of FILES.BBS's first line when it was read ("\r\n", "\n" or
  // "\r"); empty for a new catalogue (written with CR LF).
  std::string LineEnd;
  // What FILES.BBS was when it was loaded, or last written by the program:
  // the write-back checks that nobody else has changed it since.
  dos::FileOrigin Origin;
  int Count = 0;
  BoundedString<70> DirDescription;
  bool DirDescriptionChanged = false;
  // Slot 0 is unused; slots 1..Count hold entries between two commands.
  std::vector<std::unique_ptr<FileEntry>> Slots;

  int Capacity() const { return static_cast<int>(Slots.size()) - 1; }
  FileEntry& Entry(int line) { return *Slots[line]; }
  const FileEntry& Entry(int line) const { return *Slots[line]; }
  // Frees every entry; Count 0.
  void Clear() {
    for (auto& slot : Slots) slot.reset();
    Count = 0;
  }
};

// mm/dd/yy of a packed DOS date.
std::string DateTextOf(uint32_t packedTime);

}  // namespace kvl
