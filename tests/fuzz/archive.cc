// Archives of fuzz inputs.
#include "fuzz/archive.h"

#include <cstdio>
#include <cstdlib>

namespace kvl::fuzz {

// Cuts a fuzz input into named parts and joins parts back into one string, both by the same
// separator: a line end directly before the mark. Input that does not start with the mark gives
// its leading bytes to `leadingName`, so empty input yields one empty file when that name is set
// and none otherwise. Unpacking takes any bytes; only packing can refuse.
std::vector<ArchiveFile> UnpackArchive(std::string_view input, const std::string& leadingName) {
  std::vector<ArchiveFile> files;
  const std::string separator = "\n" + std::string(kPartMark);
  std::size_t at = 0;
  if (!input.starts_with(kPartMark)) {
    std::size_t end = input.find(separator);
    if (end == std::string_view::npos) end = input.size();
    if (!leadingName.empty()) files.push_back({leadingName, std::string(input.substr(0, end))});
    if (end == input.size()) return files;
    at = end + 1;
  }
  while (at < input.size()) {
    // input[at..] starts with the mark.
    const std::size_t nameStart = at + kPartMark.size();
    std::size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string_view::npos) nameEnd = input.size();
    const std::size_t bytesStart = nameEnd < input.size() ? nameEnd + 1 : nameEnd;
    // The search starts after the name's line end, so a part without bytes needs a line end of its
    // own: "==> A\n\n==> B" gives two parts, but "==> A\n==> B" gives one part A that holds "==>
    // B".
    std::size_t bytesEnd = input.find(separator, bytesStart);
    if (bytesEnd == std::string_view::npos) bytesEnd = input.size();
    files.push_back({std::string(input.substr(nameStart, nameEnd - nameStart)),
                     std::string(input.substr(bytesStart, bytesEnd - bytesStart))});
    if (bytesEnd >= input.size()) break;
    at = bytesEnd + 1;
  }
  return files;
}

std::string PackArchive(const std::vector<ArchiveFile>& files) {
  const std::string separator = "\n" + std::string(kPartMark);
  std::string archive;
  for (const ArchiveFile& file : files) {
    if (file.bytes.find(separator) != std::string::npos || file.name.find('\n') != std::string::npos) {
      std::fprintf(stderr, "the bytes of %s would read as a separator\n", file.name.c_str());
      std::abort();
    }
    // The first part gets no line end before it, or UnpackArchive would see an empty leading file.
    if (!archive.empty()) archive += '\n';
    archive += std::string(kPartMark) + file.name + "\n" + file.bytes;
  }
  return archive;
}

}  // namespace kvl::fuzz
