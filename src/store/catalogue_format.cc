// The FILES.BBS line format.
#include "store/catalogue_format.h"

#include <algorithm>

namespace kvl {

bool IsCommentLine(std::string_view line) {
  if (line.empty()) return true;
  switch (line.front()) {
    case 27:
    case ' ':
    case '%':
    case '-':
    case '@':
      return true;
    default:
      return false;
  }
}

bool ListableName(std::string_view name) { return !name.empty() && !IsCommentLine(name); }

std::string DosUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void ParseCatalogueLine(std::string_view line, FileEntry& entry) {
  line = line.substr(0, kCatalogueLineLength);
  if (IsCommentLine(line)) {
    entry.Kind = EntryKind::Comment;
    entry.Text = line;
    return;
  }
  const std::size_t blank = line.find(' ');
  const std::string_view name = line.substr(0, std::min(blank, decltype(entry.Name)::kMaxLength));
  entry.Spelling = name;
  entry.Name = DosUpperCase(name);
  if (blank == std::string_view::npos) return;
  std::string_view rest = line.substr(blank + 1);
  // Leading blanks go; a description of blanks only is empty.
  while (rest.size() > 1 && rest.front() == ' ') rest.remove_prefix(1);
  if (rest == " ") rest = {};
  entry.Description = rest;
}

std::string FileLineOf(std::string_view name, std::string_view description) {
  std::string line(name);
  const std::size_t pad = name.size() < kDescriptionColumn - 1 ? kDescriptionColumn - 1 - name.size() : 1;
  line.append(pad, ' ');
  line.append(description);
  return line;
}

std::string_view WrittenName(const FileEntry& entry) {
  const std::string_view spelling = entry.Spelling;
  const std::string_view name = entry.Name;
  if (!spelling.empty() && spelling != name && DosUpperCase(spelling) == name) {
    return spelling;
  }
  return entry.Name;
}

bool CatalogueLineOf(const FileEntry& entry, std::string& line) {
  switch (entry.Kind) {
    case EntryKind::Comment:
      line.assign(std::string_view(entry.Text));
      return true;
    case EntryKind::Present:
    case EntryKind::Missing:
      line = FileLineOf(WrittenName(entry), entry.Description);
      return true;
    default:
      return false;
  }
}

}  // namespace kvl
