// The keys of the sort: how each key compares two file entries, the date
// at the start of a description, and the form of the keys that lets the sort
// compare without going back to the entries.
#include "editor/commands/sort_keys.h"

#include <algorithm>
#include <string_view>

#include "editor/commands/sort.h"
#include "records/settings.h"

namespace kvl {
namespace {

// Name split at its first "." (under LONG NAMES its last, so that the
// extension of a long name is what follows its last point): the base keeps
// the ".", the extension is what follows; a name without "." is all base.
struct NameParts {
  std::string_view base;
  std::string_view extension;
};

NameParts SplitName(std::string_view name) {
  const std::size_t dot = settings.LongNames ? name.rfind('.') : name.find('.');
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

// A text as two words: its first 12 bytes big-endian, filled up with zero
// bytes, and its length in the byte after them (13 for a longer text), so
// that the words compare as the texts do wherever they differ. True when the
// text was cut.
bool PutText(std::string_view text, uint64_t* words) {
  constexpr std::size_t kBytes = 12;
  unsigned char bytes[16] = {};
  const std::size_t length = std::min(text.size(), kBytes);
  // std::copy, not memcpy: an empty text may have no data pointer at all.
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), bytes);
  const bool cut = text.size() > kBytes;
  bytes[kBytes] = static_cast<unsigned char>(cut ? kBytes + 1 : length);
  for (int w = 0; w < 2; ++w) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | bytes[w * 8 + i];
    words[w] = value;
  }
  return cut;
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


SortKey MakeSortKey(const FileEntry& entry, char key) {
  SortKey out{};
  switch (key) {
    case 'N':
      out.Cut = PutText(entry.Name, out.Words);
      break;
    case 'E': {
      const NameParts parts = SplitName(entry.Name);
      // A cut extension leaves the base out: where the extension's words are
      // equal, the rest of the extension decides before the base.
      out.Cut = PutText(parts.extension, out.Words) || PutText(parts.base, out.Words + 2);
      break;
    }
    case 'S':
      out.Words[0] = static_cast<uint64_t>(entry.Size) ^ (uint64_t{1} << 63);
      break;
    case 'F':
      out.Words[0] = entry.FileTime;
      break;
    case 'D':
      out.Words[0] = DescriptionDate(entry.Description);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace kvl
