// The small archive form in which one fuzz input names several files: the
// fuzzer changes names and bytes alike, and a seed stays readable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl::fuzz {

// A file (or, with a name ending in "/", a directory) of an archive; names
// are relative to the tree's root, "/" separated.
struct ArchiveFile {
  std::string name;
  std::string bytes;
};

// An archive is a run of parts, each a line "==> NAME" followed by the
// file's bytes; the line end before the next "==> " belongs to the
// separator. Bytes before the first such line belong to `leadingName` (or are
// dropped when it is empty).
inline constexpr std::string_view kPartMark = "==> ";
std::vector<ArchiveFile> UnpackArchive(std::string_view input, const std::string& leadingName = "");
// The archive of `files`, as the corpus maker writes seeds; aborts when a
// file's bytes would be read back as a separator.
std::string PackArchive(const std::vector<ArchiveFile>& files);

}  // namespace kvl::fuzz
