// The rows of the viewer's archive listing.
#include "editor/core/archive_listing.h"

#include "store/listing.h"
#include "term/cp437.h"

namespace kvl {
namespace {

constexpr std::size_t kRowWidth = 79;
constexpr std::size_t kSizeWidth = 10;

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The name in CP437: a name that is UTF-8 throughout and holds a character
// above 127 (as 7z and newer ZIP tools store names) has each such character
// as its CP437 byte, "?" where CP437 has none; any other name (a DOS
// archiver's CP437 bytes) stays as stored.
std::string Cp437Name(const std::string& name) {
  std::string converted;
  bool wide = false;
  for (std::size_t at = 0; at < name.size();) {
    const unsigned char lead = static_cast<unsigned char>(name[at]);
    if (lead < 128) {
      converted += name[at++];
      continue;
    }
    const std::size_t length = Utf8LengthOfLead(lead);
    if (length == 0 || at + length > name.size()) return name;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(name[at + i]) & 0xc0) != 0x80) return name;
    }
    const int byte = Cp437OfCodepoint(CodepointOfUtf8(std::string_view(name).substr(at, length)));
    converted += byte >= 0 ? static_cast<char>(byte) : '?';
    wide = true;
    at += length;
  }
  return wide ? converted : name;
}

}  // namespace

std::string ArchiveHeading(const dos::ArchiveContents& contents, dos::ArchiveResult result) {
  const std::size_t count = contents.members.size();
  std::string heading = (contents.format.empty() ? std::string("Unknown") : contents.format) + " archive, " +
                        std::to_string(count) + (count == 1 ? " entry" : " entries");
  if (result == dos::ArchiveResult::OverBound) heading += " (more than can be listed)";
  if (result == dos::ArchiveResult::Unreadable) heading += " (damaged after these)";
  std::string shown;
  for (char c : heading) shown += static_cast<unsigned char>(c) < 32 || c == 127 ? '.' : c;
  if (shown.size() > kRowWidth) shown.resize(kRowWidth);
  return shown;
}

std::string ArchiveColumnTitles() { return RightAligned("Size", kSizeWidth) + "  Date      Name"; }

std::string ArchiveEntryRow(const dos::ArchiveMember& member) {
  const std::string size = member.directory ? "<DIR>" : member.size < 0 ? "?" : std::to_string(member.size);
  std::string row = RightAligned(size, kSizeWidth) + "  ";
  row += member.dosTime == 0 ? std::string(8, ' ') : DateTextOf(member.dosTime);
  row += "  ";
  for (char c : Cp437Name(member.name)) {
    if (row.size() >= kRowWidth) break;
    row += static_cast<unsigned char>(c) < 32 || c == 127 ? '.' : c;
  }
  return row;
}

bool ShowsArchiveListing(const dos::ArchiveContents& contents, dos::ArchiveResult result) {
  if (result == dos::ArchiveResult::Read) return true;
  return (result == dos::ArchiveResult::OverBound || result == dos::ArchiveResult::Unreadable) &&
         !contents.members.empty();
}

}  // namespace kvl
