// FILE_ID.DIZ as a description: the archive is read by the platform's
// bounded reader; here its text becomes one line.
#include "store/archive_description.h"

#include "platform/archive_reader.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "records/settings.h"
#include "store/area_confinement.h"
#include "store/catalogue_format.h"

namespace kvl {
namespace {

constexpr char kEsc = 27;

bool IsBlank(unsigned char b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

// The length of the escape sequence at text[at] (an ESC): ESC [ with its
// parameters and final byte, or ESC and one more byte.
std::size_t EscapeLength(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return 1;
  if (text[at + 1] != '[') return 2;
  std::size_t end = at + 2;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
         static_cast<unsigned char>(text[end]) <= 0x3f) {
    ++end;
  }
  return end < text.size() ? end + 1 - at : end - at;
}

}  // namespace

std::string DescriptionOfDiz(std::string_view text, std::size_t width) {
  std::string line;
  bool blankPending = false;
  for (std::size_t at = 0; at < text.size() && line.size() < width;) {
    const unsigned char b = static_cast<unsigned char>(text[at]);
    if (b == kCtrlZ) break;
    if (b == kEsc) {
      at += EscapeLength(text, at);
      continue;
    }
    ++at;
    if (IsBlank(b)) {
      blankPending = !line.empty();
      continue;
    }
    if (b < 32 || b == 127) continue;
    if (blankPending) {
      line += ' ';
      blankPending = false;
      if (line.size() >= width) break;
    }
    line += static_cast<char>(b);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string AdoptedDescription(const std::string& dosPath) {
  if (!settings.UseDiz) return "";
  std::string bytes;
  // Opened first, judged on what was opened: without sysop rights nothing
  // outside the areas' directories is read.
  const dos::ArchiveResult result = dos::ReadArchiveDescription(dosPath, bytes, CallerReach());
  dos::TakeIoResult();
  if (result != dos::ArchiveResult::Read) return "";
  return DescriptionOfDiz(bytes, static_cast<std::size_t>(DescriptionFieldWidth()));
}

}  // namespace kvl
