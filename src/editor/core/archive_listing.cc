// The rows of the viewer's archive listing.
#include "editor/core/archive_listing.h"

#include "store/listing.h"

namespace kvl {
namespace {

constexpr std::size_t kRowWidth = 79;
constexpr std::size_t kSizeWidth = 10;

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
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
  for (char c : member.name) {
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
