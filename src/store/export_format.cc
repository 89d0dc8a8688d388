// Export lines: a file line never passes column 80.
#include "store/export_format.h"

#include "store/catalogue_format.h"


namespace kvl {
namespace {

// Description widths with and without the date column.
constexpr std::size_t kWidthWithDate = 49;
constexpr std::size_t kWidthWithoutDate = 59;

// The decimal digits of value (a minus sign first when it is negative),
// made without a format string: an export writes one for every file.
void AppendRightAligned(std::string& line, long long value, std::size_t width) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = end;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  const std::size_t size = static_cast<std::size_t>(end - start);
  if (size < width) line.append(width - size, ' ');
  line.append(start, size);
}

// The name and blanks up to column 13, as a catalogue's file line starts.
void AppendNameColumn(std::string& line, std::string_view name) {
  line.append(name);
  const std::size_t pad = name.size() < kDescriptionColumn - 1 ? kDescriptionColumn - 1 - name.size() : 1;
  line.append(pad, ' ');
}

// The name column of an entry: a name longer than the column has a line of
// its own (ExportNameLineOf) and leaves it blank.
std::string_view NameInColumn(const FileEntry& entry) {
  const std::string_view name = ShownName(entry);
  return name.size() < kDescriptionColumn - 1 ? name : std::string_view();
}

}  // namespace

bool ExportNameLineOf(const FileEntry& entry, std::string& line) {
  if (entry.Kind != EntryKind::Present && entry.Kind != EntryKind::Missing) return false;
  const std::string_view name = ShownName(entry);
  if (name.size() < kDescriptionColumn - 1) return false;
  line.assign(name);
  return true;
}

std::string ExportHeaderLine(int areaNumber, const std::string& areaDescription) {
  return "Area " + std::to_string(areaNumber) + " - " + areaDescription;
}

bool ExportLineOf(const FileEntry& entry, bool showDate, std::string& line) {
  const std::size_t width = showDate ? kWidthWithDate : kWidthWithoutDate;
  line.clear();
  switch (entry.Kind) {
    case EntryKind::Comment:
      line.assign(std::string_view(entry.Text));
      return true;
    case EntryKind::Present:
      AppendNameColumn(line, NameInColumn(entry));
      AppendRightAligned(line, entry.Size, 7);
      line += ' ';
      if (showDate) {
        line.append(entry.DateText);
        line.append("  ");
      }
      line.append(std::string_view(entry.Description).substr(0, width));
      return true;
    case EntryKind::Missing:
      AppendNameColumn(line, NameInColumn(entry));
      line += "Missing ";
      if (showDate) line.append(10, ' ');
      line.append(std::string_view(entry.Description).substr(0, width));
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
