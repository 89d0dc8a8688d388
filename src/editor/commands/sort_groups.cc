// The order of a sort: the keys of file entries, the groups a range falls
// into (a file entry and the comment lines right after it), and putting the
// groups in order.
//
// The order is the one a bubble sort of neighbouring groups gives: it
// exchanges neighbours that InOrder finds out of order and ends each pass at
// its last exchange. Ascending, InOrder finds only a strictly greater key out
// of order, so equal keys never change places and the bubble sort ends in the
// stable sorted order, the one order that is sorted and keeps equal keys as
// they were; an O(n log n) sort on (key, old place) gives the same.
// Descending, InOrder finds equal keys out of order too, and where equal keys
// end depends on every exchange on the way; sort_order.cc works that order
// out from the ascending one. Number keys (size and the two dates) are worked
// out once for each group, not in every comparison. The tests hold both
// directions against a literal bubble sort of the entries.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

#include "editor/commands/sort.h"
#include "editor/commands/sort_order.h"
#include "editor/commands/sort_words.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

void* HeapObtain(std::size_t bytes) { return ::operator new(bytes, std::nothrow); }
void HeapRelease(void* block) { ::operator delete(block); }

SortMemory memory{HeapObtain, HeapRelease};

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

// One group of the table: a file entry and the comment lines after it. The
// entries stay owned by the listing's slots until the write-back.
struct Group {
  FileEntry* file;
  FileEntry** comments;  // commentCount entries, or nullptr
  int32_t commentCount;
};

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
      return DescriptionDate(entry.Description.str());
  }
}

void ReportOutOfMemory() {
  GotoXY(1, 24);
  SetColor(Error);
  Write(kSortOutOfMemory);
  SetColor(Normal);
  WaitForAnyKey();
}

// Everything one SortGroups call obtained, given back on every way out. The
// table is one block: the groups in the order of the listing, their keys,
// the order the sort puts them in and the work space of the descending
// order. The sort moves group numbers, never groups or entries.
class GroupTable {
 public:
  explicit GroupTable(int room) {
    const auto size = static_cast<std::size_t>(room);
    block_ = memory.Obtain((sizeof(Group) + 2 * sizeof(uint64_t) + 3 * sizeof(uint32_t)) * size +
                           sizeof(uint32_t) * ExchangeOrderWorkWords(size));
    if (block_ == nullptr) return;
    groups_ = static_cast<Group*>(block_);
    keys_ = reinterpret_cast<uint64_t*>(groups_ + size);
    packed_ = keys_ + size;
    ascending_ = reinterpret_cast<uint32_t*>(packed_ + size);
    rank_ = ascending_ + size;
    order_ = rank_ + size;
    work_ = order_ + size;
  }
  ~GroupTable() {
    if (block_ == nullptr) return;
    for (uint32_t i = 0; i < count_; ++i) {
      if (groups_[i].comments != nullptr) memory.Release(groups_[i].comments);
    }
    memory.Release(block_);
  }
  GroupTable(const GroupTable&) = delete;
  GroupTable& operator=(const GroupTable&) = delete;

  bool Obtained() const { return block_ != nullptr; }
  uint32_t Count() const { return count_; }
  // The group at place i of the new order.
  const Group& Placed(uint32_t i) const { return groups_[order_[i]]; }

  void Add(FileEntry* file) { groups_[count_++] = Group{file, nullptr, 0}; }
  // The comment lines of the last group; false when their list cannot be had.
  bool SetComments(AreaListing& listing, int firstLine, int lines) {
    auto* list = static_cast<FileEntry**>(memory.Obtain(sizeof(FileEntry*) * static_cast<std::size_t>(lines)));
    if (list == nullptr) return false;
    for (int i = 0; i < lines; ++i) list[i] = listing.Slots[firstLine + i].get();
    Group& group = groups_[count_ - 1];
    group.comments = list;
    group.commentCount = lines;
    return true;
  }

  // Puts the groups in the order the bubble sort leaves them.
  void Sort(char key, bool descending) {
    SortAscending(key, descending ? ascending_ : order_);
    if (!descending) return;
    RankKeys(key);
    ExchangeOrder(count_, ascending_, rank_, order_, work_);
  }

 private:
  // The places in ascending order of their keys, equal keys in the order of
  // their places. Number keys are worked out once for each group; when they
  // span less than 2^32, key and place make one 64-bit word, and a radix
  // sort of the words keeps the places of equal keys in order.
  void SortAscending(char key, uint32_t* out) {
    for (uint32_t i = 0; i < count_; ++i) out[i] = i;
    if (!IsNumberKey(key)) {
      std::sort(out, out + count_, [this, key](uint32_t a, uint32_t b) {
        const int c = CompareSortKeys(*groups_[a].file, *groups_[b].file, key);
        return c != 0 ? c < 0 : a < b;
      });
      return;
    }
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    for (uint32_t i = 0; i < count_; ++i) {
      keys_[i] = NumberKey(*groups_[i].file, key);
      low = std::min(low, keys_[i]);
      high = std::max(high, keys_[i]);
    }
    if (high - low > UINT32_MAX) {
      std::sort(out, out + count_, [this](uint32_t a, uint32_t b) {
        return keys_[a] != keys_[b] ? keys_[a] < keys_[b] : a < b;
      });
      return;
    }
    for (uint32_t i = 0; i < count_; ++i) packed_[i] = (keys_[i] - low) << 32 | i;
    const uint64_t* sorted = SortWordsByHighHalf(packed_, keys_, count_);
    for (uint32_t i = 0; i < count_; ++i) {
      out[i] = static_cast<uint32_t>(sorted[i]);
      keys_[i] = sorted[i] >> 32;  // now in the new order, for RankKeys
    }
    keysInOrder_ = true;
  }

  // Whether the groups at i and j of the ascending order have equal keys.
  bool SameKeys(uint32_t i, uint32_t j, char key) const {
    if (keysInOrder_) return keys_[i] == keys_[j];
    const uint32_t a = ascending_[i];
    const uint32_t b = ascending_[j];
    if (IsNumberKey(key)) return keys_[a] == keys_[b];
    return CompareSortKeys(*groups_[a].file, *groups_[b].file, key) == 0;
  }

  // Each place's key as a number: 0 for the lowest, one more for each next
  // higher key. Follows the ascending order just made.
  void RankKeys(char key) {
    uint32_t rank = 0;
    for (uint32_t i = 0; i < count_; ++i) {
      const bool higher = i > 0 && !SameKeys(i - 1, i, key);
      if (higher) ++rank;
      rank_[ascending_[i]] = rank;
    }
  }

  void* block_ = nullptr;
  Group* groups_ = nullptr;
  uint64_t* keys_ = nullptr;    // number keys, by place (see keysInOrder_)
  uint64_t* packed_ = nullptr;  // key above the place, to sort
  uint32_t* ascending_ = nullptr;
  uint32_t* rank_ = nullptr;
  uint32_t* order_ = nullptr;
  uint32_t* work_ = nullptr;
  uint32_t count_ = 0;
  bool keysInOrder_ = false;  // keys_ follows the ascending order, not the places
};

}  // namespace

void SetSortMemory(const SortMemory& source) {
  if (source.Obtain == nullptr || source.Release == nullptr) {
    memory = SortMemory{HeapObtain, HeapRelease};
  } else {
    memory = source;
  }
}

uint32_t DescriptionDate(const std::string& description) {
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
      return CompareValues(DescriptionDate(a.Description.str()), DescriptionDate(b.Description.str()));
    default:
      return 0;  // no key: every entry is equal to every other
  }
}

bool InOrder(const FileEntry& a, const FileEntry& b, char key, bool descending) {
  const bool ok = CompareSortKeys(a, b, key) <= 0;
  return descending ? !ok : ok;
}

bool SortGroups(EditorState& state, int first, int last, char key, bool descending) {
  AreaListing& listing = state.Listing;
  if (first < 1 || last > listing.Count) return false;  // not lines of the listing
  while (first < last && listing.Entry(first).Kind == EntryKind::Comment) ++first;
  if (first >= last) return false;

  GroupTable table(last - first + 1);
  if (!table.Obtained()) {
    ReportOutOfMemory();
    return false;
  }
  // The comment run right after a file entry belongs to it, also past
  // `last`: the comments after the range's last file entry go where it goes.
  int line = first;
  while (line <= last || (line <= listing.Count && listing.Entry(line).Kind == EntryKind::Comment)) {
    if (listing.Entry(line).Kind != EntryKind::Comment) {
      table.Add(listing.Slots[line].get());
      ++line;
      continue;
    }
    int runEnd = line;
    while (runEnd + 1 <= listing.Count && listing.Entry(runEnd + 1).Kind == EntryKind::Comment) ++runEnd;
    if (!table.SetComments(listing, line, runEnd - line + 1)) {
      ReportOutOfMemory();
      return false;
    }
    line = runEnd + 1;
  }
  const int end = line - 1;  // the last line read: the end of the last comment run

  table.Sort(key, descending);

  // Every slot first..end gives up its entry and takes the one of the new
  // order; the entries themselves are the same set.
  for (int k = first; k <= end; ++k) listing.Slots[k].release();
  int k = first;
  for (uint32_t i = 0; i < table.Count(); ++i) {
    const Group& group = table.Placed(i);
    listing.Slots[k++].reset(group.file);
    for (int c = 0; c < group.commentCount; ++c) listing.Slots[k++].reset(group.comments[c]);
  }
  return true;
}

}  // namespace kvl
