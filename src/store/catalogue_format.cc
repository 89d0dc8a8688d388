// The FILES.BBS line format.
#include "store/catalogue_format.h"

#include <algorithm>

#include "records/settings.h"

namespace kvl {

bool IsCommentLine(std::string_view line) {
  // The empty case must be settled first, because front() on an empty view is undefined.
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

namespace {

// a to z in capitals, every other byte as it is.
char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int DescriptionFieldWidth() {
  if (settings.LongDesc) return 79;
  return settings.ShowDate ? 48 : 59;
}

std::string DosUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::size_t CatalogueNameLength() { return settings.LongNames ? FileName::kMaxLength : FileName::kInPlace; }

std::size_t CatalogueLineLength() { return settings.LongNames ? kLongCatalogueLineLength : kCatalogueLineLength; }

namespace {

// The part of a line that counts behind a name of nameLength bytes.
std::size_t CountedLengthBehind(std::size_t nameLength) {
  return kCatalogueLineLength + (nameLength > FileName::kInPlace ? nameLength - FileName::kInPlace : 0);
}

}  // namespace

std::size_t CountedLength(std::string_view line) {
  if (IsCommentLine(line)) return std::min(line.size(), kCatalogueLineLength);
  const std::size_t name = std::min(line.find(' '), std::min(line.size(), CatalogueNameLength()));
  return std::min(line.size(), CountedLengthBehind(name));
}

dos::NameRule SearchNameRule() { return settings.LongNames ? dos::NameRule::Long : dos::NameRule::Dos83; }

void ParseCatalogueLine(std::string_view line, FileEntry& entry) {
  line = line.substr(0, CatalogueLineLength());
  if (IsCommentLine(line)) {
    entry.Kind = EntryKind::Comment;
    entry.Text = line.substr(0, kCatalogueLineLength);
    return;
  }
  std::size_t blank = line.find(' ');
  const std::string_view name = line.substr(0, std::min(blank, CatalogueNameLength()));
  // A long name lengthens the part of the line read by what it adds to an
  // 8.3 name, so that the description is read as behind an 8.3 name.
  line = line.substr(0, CountedLengthBehind(name.size()));
  if (blank >= line.size()) blank = std::string_view::npos;
  entry.Spelling = name;
  char upper[FileName::kMaxLength];
  for (std::size_t i = 0; i < name.size(); ++i) upper[i] = UpperLetter(name[i]);
  entry.Name = std::string_view(upper, name.size());
  if (blank == std::string_view::npos) return;
  std::string_view rest = line.substr(blank + 1);
  // Leading blanks go; a description of blanks only is empty.
  while (rest.size() > 1 && rest.front() == ' ') rest.remove_prefix(1);
  if (rest == " ") rest = {};
  entry.Description = rest;
}

namespace {

// The file line made in line, whose room is kept from one line to the next.
void AssignFileLine(std::string& line, std::string_view name, std::string_view description) {
  line.assign(name);
  // "A.TXT" has 5 characters and gets 13 - 5 = 8 blanks, which puts the description in column 14.
  // A name of 13 or more still gets one blank, since the parser ends the name there.
  const std::size_t pad = name.size() < kDescriptionColumn - 1 ? kDescriptionColumn - 1 - name.size() : 1;
  line.append(pad, ' ');
  line.append(description);
}

}  // namespace

std::string FileLineOf(std::string_view name, std::string_view description) {
  std::string line;
  AssignFileLine(line, name, description);
  return line;
}

std::string_view WrittenName(const FileEntry& entry) {
  const std::string_view spelling = entry.Spelling;
  const std::string_view name = entry.Name;
  // The loop below indexes both texts by the same position, so their lengths must agree first.
  if (spelling.empty() || spelling.size() != name.size() || spelling == name) return name;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperLetter(spelling[i]) != name[i]) return name;
  }
  return spelling;
}

bool IsLongFileName(std::string_view name) {
  // 8.3 names are at most 12 bytes: longer ones need no closer look.
  return name.size() > FileName::kInPlace || !dos::IsDosName(std::string(name));
}

std::string_view ShownName(const FileEntry& entry) {
  if (settings.LongNames && IsLongFileName(entry.Name)) return WrittenName(entry);
  return entry.Name;
}

bool CatalogueLineOf(const FileEntry& entry, std::string& line) {
  switch (entry.Kind) {
    case EntryKind::Comment:
      line.assign(std::string_view(entry.Text));
      return true;
    case EntryKind::Present:
    case EntryKind::Missing:
      AssignFileLine(line, WrittenName(entry), entry.Description);
      return true;
    default:
      // line is left as it was and may still hold the previous entry's text, so the result must be
      // tested before line is used.
      return false;
  }
}

}  // namespace kvl
