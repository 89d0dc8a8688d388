// DOS path text: drive letters, backslashes, "." and "..", and the absolute
// form against the per-drive current directories.
#include "platform/drive_map.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "platform/io_result.h"

#include <cctype>

namespace kvl::dos {

// Turns DOS path text into a drive letter and a list of parts, and back into text. ParseDosPath
// does the splitting and FormatDosPath the joining. FullDosPath chains the two directly, while
// OnDiskDosPath formats the parts that ResolvePath hands back.
std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

namespace detail {

// A relative path starts from the named drive's own current directory: with C: in \GAMES,
// "C:..\A\.\B" drops GAMES and gives A, B. On kInvalidDrive out is left untouched.
int ParseDosPath(const std::string& dosPath, DosPath& out) {
  char letter = CurrentDriveLetter();
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(rest[0]))) return kInvalidDrive;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    rest.remove_prefix(2);
  }
  const Drive* drive = DriveOf(letter);
  if (drive == nullptr) return kInvalidDrive;
  out.drive = letter;
  out.parts.clear();
  // "\" and "/" both separate.
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) out.parts = drive->current;
  out.parts.reserve(out.parts.size() + 8);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '\\' && rest[end] != '/') ++end;
    std::string_view part = rest.substr(0, end);
    rest = end == rest.size() ? std::string_view() : rest.substr(end + 1);
    // Doubled and trailing separators yield empty parts, so "A\\B\" is A, B.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." is ignored, so "\..\A" is just A.
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    out.parts.emplace_back(part);
  }
  return kOk;
}

std::string FormatDosPath(char drive, const std::vector<std::string>& parts) {
  std::size_t length = 3;
  for (const std::string& part : parts) length += 1 + part.size();
  std::string text;
  text.reserve(length);
  text += drive;
  text += ':';
  // Only the root ends in a backslash; otherwise each part brings its own in front.
  if (parts.empty()) text += '\\';
  for (const std::string& part : parts) {
    text += '\\';
    text += part;
  }
  return text;
}

}  // namespace detail

std::string FullDosPath(const std::string& dosPath, int* error) {
  detail::DosPath path;
  int result = detail::ParseDosPath(dosPath, path);
  if (error != nullptr) *error = result;
  if (result != kOk) return "";
  return detail::FormatDosPath(path.drive, path.parts);
}

std::string OnDiskDosPath(const std::string& dosPath) {
  detail::ResolvedPath resolved;
  const int result = detail::ResolvePath(dosPath, resolved, /*upperCaseNew=*/false);
  // A path that was not found still gives text; other errors give an empty string.
  if (result != kOk && result != kPathNotFound) return "";
  return detail::FormatDosPath(resolved.drive, resolved.parts);
}

}  // namespace kvl::dos
