// The keys of the sort: how each key compares two file entries, the date
// at the start of a description, and the number and byte forms of the keys
// that let the sort compare without going back to the entries.
#include "editor/commands/sort_keys.h"

#include <algorithm>
#include <string_view>

#include "editor/commands/sort.h"

namespace kvl {
namespace {

// Name split at its first ".": the base keeps the ".", the extension is what
// follows; a name without "." is all base.
struct NameParts {
  std::string_view base;
  std::string_view extension;
};

NameParts SplitName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot + 1), name.substr(dot + 1)};
}

// Character codes compared as unsigned bytes; a text that begins the other
// comes first.
int CompareTexts(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T>
int CompareValues(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zero bytes stand for "the text has ended" in a text key, so a text that
// holds one cannot be put in that form.
bool HasZeroByte(std::string_view text) { return text.find('\0') != std::string_view::npos; }

uint64_t BigEndian(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

uint32_t DescriptionDate(std::string_view description) {
  // The word before the first blank must be mm/dd/yy: eight characters, none
  // of them a blank, so the ninth is a blank or the end.
  const std::string_view d = description;
  if (d.size() < 8 || (d.size() > 8 && d[8] != ' ')) return 0;
  if (d[2] != '/' || d[5] != '/') return 0;
  int numbers[3];
  for (int i = 0; i < 3; ++i) {
    const char tens = d[i * 3];
    const char ones = d[i * 3 + 1];
    if (!IsDigit(tens) || !IsDigit(ones)) return 0;
    numbers[i] = (tens - '0') * 10 + (ones - '0');
  }
  const int month = numbers[0];
  const int day = numbers[1];
  const int year = numbers[2] > 80 ? 1900 + numbers[2] : 2000 + numbers[2];
  // Month and day go into the sum as they are, 13 or 45 included; every
  // value of the form fits the 16 bits of a date word.
  const uint32_t dateWord = static_cast<uint32_t>((year - 1980) * 512 + month * 32 + day);
  return dateWord << 16;
}

int CompareSortKeys(const FileEntry& a, const FileEntry& b, char key) {
  switch (key) {
    case 'N':
      return CompareTexts(a.Name, b.Name);
    case 'E': {
      const NameParts pa = SplitName(a.Name);
      const NameParts pb = SplitName(b.Name);
      const int c = CompareTexts(pa.extension, pb.extension);
      return c != 0 ? c : CompareTexts(pa.base, pb.base);
    }
    case 'S':
      return CompareValues(a.Size, b.Size);
    case 'F':
      return CompareValues(a.FileTime, b.FileTime);
    case 'D':
      return CompareValues(DescriptionDate(a.Description), DescriptionDate(b.Description));
    default:
      return 0;  // no key: every entry is equal to every other
  }
}

bool InOrder(const FileEntry& a, const FileEntry& b, char key, bool descending) {
  const bool ok = CompareSortKeys(a, b, key) <= 0;
  return descending ? !ok : ok;
}


bool IsNumberKey(char key) { return key == 'S' || key == 'F' || key == 'D'; }

// The key of a file entry as an unsigned number in the order of the key:
// the signed size with its sign bit turned, the packed dates as they are.
uint64_t NumberKey(const FileEntry& entry, char key) {
  switch (key) {
    case 'S':
      return static_cast<uint64_t>(entry.Size) ^ (uint64_t{1} << 63);
    case 'F':
      return entry.FileTime;
    default:
      return DescriptionDate(entry.Description);
  }
}


bool MakeTextKey(const FileEntry& entry, char key, uint32_t place, TextKey& out) {
  constexpr std::size_t kExtensionBytes = 3;
  constexpr std::size_t kBaseBytes = 9;
  const std::string_view name = entry.Name;
  if ((key != 'N' && key != 'E') || HasZeroByte(name)) return false;
  unsigned char bytes[12] = {};
  // std::copy, not memcpy: an empty part may have no data pointer at all.
  if (key == 'N') {
    std::copy(name.begin(), name.end(), bytes);  // at most 12
  } else {
    const NameParts parts = SplitName(name);
    if (parts.extension.size() > kExtensionBytes || parts.base.size() > kBaseBytes) return false;
    std::copy(parts.extension.begin(), parts.extension.end(), bytes);
    std::copy(parts.base.begin(), parts.base.end(), bytes + kExtensionBytes);
  }
  out.High = BigEndian(bytes, 8);
  out.Low = BigEndian(bytes + 8, 4) << 32 | place;
  return true;
}

}  // namespace kvl
