// Archives (ZIP, 7z, RAR, LHA, tar and its compressions, CAB, ISO 9660, cpio,
// xar) read without unpacking anything: the description file an uploader put
// in one (FILE_ID.DIZ, DESC.SDI), and the list of what one holds. Nothing is
// ever written and no program is started; names inside the archive
// ("../x", links) are only read as names.
//
// Every reading is bounded. The archive is read in a child process with a
// limit on its memory and its processor time and a deadline the caller
// waits for, so that a hostile archive (a bomb, a header that asks for a
// huge dictionary, a damaged stream that sends the decoder astray) costs at
// most that and can neither hang nor crash the program. Within the reading:
// at most kArchiveEntriesRead headers, at most kArchiveUnpackedWalked bytes of
// a compressed stream (a tar.gz) walked through, at most
// kArchiveDescriptionBytes of the description file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/held_directories.h"

namespace kvl::dos {

enum class ArchiveResult : uint8_t {
  Read = 0,       // the answer is complete
  NoDescription,  // an archive without a description file
  NotAnArchive,   // no format read here (an empty file included)
  Unreadable,     // damaged, cut short, or the entry needed is encrypted
  OverBound,      // more entries, unpacked bytes, time or memory than allowed
  NotOpened,      // the file could not be opened: the I/O result says why
};

inline constexpr std::size_t kArchiveDescriptionBytes = 64 * 1024;
inline constexpr int kArchiveEntriesRead = 10000;
inline constexpr int64_t kArchiveUnpackedWalked = 64ll * 1024 * 1024;

// The bytes of the archive's FILE_ID.DIZ, or else its DESC.SDI (the first of
// the two met; any case; at the archive's top level; a regular entry, not a
// link), at most kArchiveDescriptionBytes of them. Read when found; bytes is
// empty for every other result.
// With Reach::HeldDirectories only a file directly in a held directory is
// read (held_directories.h); anything else is NotOpened (5).
ArchiveResult ReadArchiveDescription(const std::string& dosPath, std::string& bytes,
                                     Reach reach = Reach::Anywhere);

// One entry of an archive as its header tells it.
struct ArchiveMember {
  std::string name;      // as stored, "/" separated, at most 255 bytes
  int64_t size = -1;     // unpacked size; -1 where the header does not tell
  uint32_t dosTime = 0;  // packed DOS date and time; 0 where the header has none
  bool directory = false;
};

struct ArchiveContents {
  // The format's name and its compression, as the library names them
  // ("ZIP 2.0 (deflation)", "7-Zip", "GNU tar format, gzip").
  std::string format;
  std::vector<ArchiveMember> members;
};

// The entries of an archive, in archive order. Read, or OverBound with the
// entries met before the bound (at most kArchiveEntriesRead), or Unreadable
// with those met before the damage; empty for the other results.
ArchiveResult ListArchive(const std::string& dosPath, ArchiveContents& contents, Reach reach = Reach::Anywhere);

// The same two readings of an archive's bytes in memory, in this process and
// without the child's limits (the fuzz targets and tests of the format work).
ArchiveResult ArchiveDescriptionOfBytes(std::string_view archive, std::string& bytes);
ArchiveResult ArchiveContentsOfBytes(std::string_view archive, ArchiveContents& contents);

}  // namespace kvl::dos
