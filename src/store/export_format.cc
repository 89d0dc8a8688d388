// Export lines: a file line never passes column 80.
#include "store/export_format.h"

#include "store/catalogue_format.h"

namespace kvl {
namespace {

// Description widths with and without the date column.
constexpr std::size_t kWidthWithDate = 49;
constexpr std::size_t kWidthWithoutDate = 59;

void AppendRightAligned(std::string& line, long long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) line.append(width - digits.size(), ' ');
  line += digits;
}

}  // namespace

std::string ExportHeaderLine(int areaNumber, const std::string& areaDescription) {
  return "Area " + std::to_string(areaNumber) + " - " + areaDescription;
}

bool ExportLineOf(const FileEntry& entry, bool showDate, std::string& line) {
  const std::size_t width = showDate ? kWidthWithDate : kWidthWithoutDate;
  line.clear();
  switch (entry.Kind) {
    case EntryKind::Comment:
      line = entry.Text.str();
      return true;
    case EntryKind::Present:
      line = FileLineOf(entry.Name, {});  // the name, blanks up to column 13
      AppendRightAligned(line, entry.Size, 7);
      line += ' ';
      if (showDate) line += entry.DateText + "  ";
      line += entry.Description.str().substr(0, width);
      return true;
    case EntryKind::Missing:
      line = FileLineOf(entry.Name, {});  // the name, blanks up to column 13
      line += "Missing ";
      if (showDate) line.append(10, ' ');
      line += entry.Description.str().substr(0, width);
      return true;
    case EntryKind::Orphan:
      return false;
    default:
      line = "Invalid Data ";
      AppendRightAligned(line, static_cast<int>(entry.Kind), 4);
      return true;
  }
}

bool EndsExport(const FileEntry& entry) {
  return entry.Kind == EntryKind::Comment && !entry.Text.empty() && entry.Text[0] == '@';
}

}  // namespace kvl
