// Fuzz target: an uploaded archive's bytes through the bounded reader, both
// ways the program reads one (its description file, made one description
// line, and its list of entries with the viewer's rows). Nothing may be
// written, and every answer keeps its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/core/archive_listing.h"
#include "platform/archive_reader.h"
#include "store/archive_description.h"

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  const dos::ArchiveResult described = dos::ArchiveDescriptionOfBytes(archive, bytes);
  if (bytes.size() > dos::kArchiveDescriptionBytes) std::abort();
  if (described != dos::ArchiveResult::Read && !bytes.empty()) std::abort();
  const std::string line = DescriptionOfDiz(bytes, 59);
  if (line.size() > 59) std::abort();
  for (unsigned char c : line) {
    if (c < 32 || c == 127) std::abort();
  }
  // The raw text too, as if it had been the description file.
  if (DescriptionOfDiz(archive, 79).size() > 79) std::abort();

  // The listing, and its rows as the viewer shows them: within 79 columns,
  // without a control byte.
  auto checkRow = [](const std::string& row) {
    if (row.size() > 79) std::abort();
    for (unsigned char c : row) {
      if (c < 32 || c == 127) std::abort();
    }
  };
  dos::ArchiveContents contents;
  const dos::ArchiveResult listed = dos::ArchiveContentsOfBytes(archive, contents);
  if (contents.members.size() > static_cast<std::size_t>(dos::kArchiveEntriesRead)) std::abort();
  checkRow(ArchiveHeading(contents, listed));
  for (const dos::ArchiveMember& member : contents.members) {
    if (member.name.size() > 255) std::abort();
    checkRow(ArchiveEntryRow(member));
  }
  return 0;
}
