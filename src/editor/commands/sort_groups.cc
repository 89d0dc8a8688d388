// The order of a sort: the keys of file entries, the groups a range falls
// into (a file entry and the comment lines right after it), and putting the
// groups in order.
//
// The order is the one a bubble sort of neighbouring groups gives: it
// exchanges neighbours that InOrder finds out of order and ends each pass at
// its last exchange. Ascending, InOrder finds only a strictly greater key out
// of order, so equal keys never change places and the bubble sort ends in the
// stable sorted order, the one order that is sorted and keeps equal keys as
// they were; an O(n log n) sort on (key, old place) gives the same. Descending,
// InOrder finds equal keys out of order too, and where equal keys end depends
// on every exchange on the way; so descending runs the bubble sort itself, on
// small numbers that stand for the keys, unless no two keys are equal (then
// the one descending order is the ascending one turned round). The tests
// hold both against a literal bubble sort of the entries.
#include <algorithm>
#include <new>
#include <string_view>

#include "editor/commands/sort.h"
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
  uint32_t rank;  // descending: the key as a small number, equal keys equal
};

// A place in the order of the groups: the group's number in the low 32 bits;
// while the descending sort runs, its rank in the high 32 bits.
using OrderWord = uint64_t;
constexpr OrderWord kGroupBits = 0xFFFFFFFFu;

void ReportOutOfMemory() {
  GotoXY(1, 24);
  SetColor(Error);
  Write(kSortOutOfMemory);
  SetColor(Normal);
  WaitForAnyKey();
}

// Everything one SortGroups call obtained, given back on every way out. The
// table is one block: the groups in the order of the listing, then the order
// the sort puts them in. The sort moves order words, never groups or entries.
class GroupTable {
 public:
  explicit GroupTable(int room)
      : block_(memory.Obtain((sizeof(Group) + sizeof(OrderWord)) * static_cast<std::size_t>(room))),
        groups_(static_cast<Group*>(block_)),
        order_(block_ == nullptr ? nullptr : reinterpret_cast<OrderWord*>(groups_ + room)) {}
  ~GroupTable() {
    if (block_ == nullptr) return;
    for (int i = 0; i < count_; ++i) {
      if (groups_[i].comments != nullptr) memory.Release(groups_[i].comments);
    }
    memory.Release(block_);
  }
  GroupTable(const GroupTable&) = delete;
  GroupTable& operator=(const GroupTable&) = delete;

  bool Obtained() const { return block_ != nullptr; }
  int Count() const { return count_; }
  Group& GroupAt(int i) { return groups_[i]; }
  // The group at place i of the order.
  Group& Placed(int i) { return groups_[order_[i] & kGroupBits]; }
  OrderWord* Order() { return order_; }

  void Add(FileEntry* file) {
    groups_[count_] = Group{file, nullptr, 0, 0};
    order_[count_] = static_cast<OrderWord>(count_);
    ++count_;
  }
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

 private:
  void* block_;
  Group* groups_;
  OrderWord* order_;
  int count_ = 0;
};

// The groups in ascending order of their keys, equal keys in their old order.
void SortAscending(GroupTable& table, char key) {
  OrderWord* order = table.Order();
  std::sort(order, order + table.Count(), [&table, key](OrderWord a, OrderWord b) {
    const int c = CompareSortKeys(*table.GroupAt(static_cast<int>(a & kGroupBits)).file,
                                  *table.GroupAt(static_cast<int>(b & kGroupBits)).file, key);
    return c != 0 ? c < 0 : (a & kGroupBits) < (b & kGroupBits);
  });
}

// The descending bubble sort, on the ranks of the keys. Each pass carries a
// group to the right while the next key is not smaller (equal keys are
// exchanged) and leaves the groups it passes one place to the left: the
// neighbour exchanges of the pass, written one place at a time. The next pass
// ends at the last exchange.
void BubbleDescending(OrderWord* order, int count) {
  int bound = count;
  while (bound >= 2) {
    int lastSwap = 0;  // counted from 1, as the place of the left neighbour
    OrderWord carried = order[0];
    for (int j = 0; j + 1 < bound; ++j) {
      const OrderWord next = order[j + 1];
      if ((carried >> 32) <= (next >> 32)) {
        order[j] = next;
        lastSwap = j + 1;
      } else {
        order[j] = carried;
        carried = next;
      }
    }
    order[bound - 1] = carried;
    bound = lastSwap;
  }
}

void SortDescending(GroupTable& table, char key) {
  const int count = table.Count();
  SortAscending(table, key);
  uint32_t rank = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && CompareSortKeys(*table.Placed(i - 1).file, *table.Placed(i).file, key) != 0) ++rank;
    table.Placed(i).rank = rank;
  }
  OrderWord* order = table.Order();
  if (count > 0 && rank == static_cast<uint32_t>(count - 1)) {
    // No two keys are equal: the bubble sort ends in the one descending
    // order there is, the ascending one turned round.
    std::reverse(order, order + count);
    return;
  }
  for (int i = 0; i < count; ++i) {
    order[i] = (static_cast<OrderWord>(table.GroupAt(i).rank) << 32) | static_cast<OrderWord>(i);
  }
  BubbleDescending(order, count);
}

}  // namespace

void SetSortMemory(const SortMemory& source) {
  if (source.Obtain == nullptr || source.Release == nullptr) {
    memory = SortMemory{HeapObtain, HeapRelease};
  } else {
    memory = source;
  }
}

uint32_t DescriptionDate(const std::string& description) {
  const std::string_view d = description;
  const std::string_view word = d.substr(0, d.find(' '));
  if (word.size() != 8 || word[2] != '/' || word[5] != '/') return 0;
  int numbers[3];
  for (int i = 0; i < 3; ++i) {
    const char tens = word[i * 3];
    const char ones = word[i * 3 + 1];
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

  if (descending) {
    SortDescending(table, key);
  } else {
    SortAscending(table, key);
  }

  // Every slot first..end gives up its entry and takes the one of the new
  // order; the entries themselves are the same set.
  for (int k = first; k <= end; ++k) listing.Slots[k].release();
  int k = first;
  for (int i = 0; i < table.Count(); ++i) {
    const Group& group = table.Placed(i);
    listing.Slots[k++].reset(group.file);
    for (int c = 0; c < group.commentCount; ++c) listing.Slots[k++].reset(group.comments[c]);
  }
  return true;
}

}  // namespace kvl
