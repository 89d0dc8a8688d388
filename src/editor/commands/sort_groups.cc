// The order of a sort: the groups a range falls into (a file entry and the
// comment lines right after it), and putting the groups in order.
//
// The order is the one a bubble sort of neighbouring groups gives: it
// exchanges neighbours that InOrder finds out of order and ends each pass at
// its last exchange. Ascending, InOrder finds only a strictly greater key out
// of order, so equal keys never change places and the bubble sort ends in the
// stable sorted order, the one order that is sorted and keeps equal keys as
// they were; an O(n log n) sort on (key, old place) gives the same.
// Descending, InOrder finds equal keys out of order too, and where equal keys
// end depends on every exchange on the way; sort_order.cc works that order
// out from the ascending one. Each group's key is worked out once, in one
// form for every key (sort_keys.h), not in every comparison. The tests hold both directions
// against a literal bubble sort of the entries.
#include <algorithm>
#include <cstdint>
#include <new>

#include "editor/commands/sort.h"
#include "editor/commands/sort_keys.h"
#include "editor/commands/sort_order.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

void* HeapObtain(std::size_t bytes) { return ::operator new(bytes, std::nothrow); }
void HeapRelease(void* block) { ::operator delete(block); }

SortMemory memory{HeapObtain, HeapRelease};

// One group of the table: a file entry and the comment lines after it. The
// entries stay owned by the listing's slots until the write-back.
struct Group {
  FileEntry* file;
  FileEntry** comments;  // commentCount entries, or nullptr
  int32_t commentCount;
};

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
  // A group's key and its place in the listing.
  struct Keyed {
    SortKey key;
    uint32_t place;
  };

 public:
  explicit GroupTable(int room) {
    const auto size = static_cast<std::size_t>(room);
    block_ = memory.Obtain((sizeof(Group) + sizeof(Keyed) + 3 * sizeof(uint32_t)) * size +
                           sizeof(uint32_t) * ExchangeOrderWorkWords(size));
    if (block_ == nullptr) return;
    groups_ = static_cast<Group*>(block_);
    keys_ = reinterpret_cast<Keyed*>(groups_ + size);
    ascending_ = reinterpret_cast<uint32_t*>(keys_ + size);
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
    uint32_t* ascending = descending ? ascending_ : order_;
    SortAscending(key, ascending);
    if (!descending) return;
    RankKeys();
    ExchangeOrder(count_, ascending_, rank_, order_, work_);
  }

 private:
  // The places in ascending order of their keys, equal keys in the order of
  // their places. Each group's key is worked out once, in a form that
  // compares without the entries.
  void SortAscending(char key, uint32_t* out) {
    key_ = key;
    for (uint32_t i = 0; i < count_; ++i) keys_[i] = Keyed{MakeSortKey(*groups_[i].file, key), i};
    std::stable_sort(keys_, keys_ + count_, [this](const Keyed& a, const Keyed& b) { return Compare(a, b) < 0; });
    for (uint32_t i = 0; i < count_; ++i) out[i] = keys_[i].place;
  }

  // The words decide, and the entries where the words of a cut name are
  // equal.
  int Compare(const Keyed& a, const Keyed& b) const {
    const int byWords = CompareWords(a.key, b.key);
    if (byWords != 0 || !a.key.Cut) return byWords;
    return CompareSortKeys(*groups_[a.place].file, *groups_[b.place].file, key_);
  }

  // Each place's key as a number: 0 for the lowest, one more for each next
  // higher key, following the ascending order just made.
  void RankKeys() {
    if (count_ == 0) return;
    uint32_t rank = 0;
    rank_[ascending_[0]] = 0;
    for (uint32_t i = 1; i < count_; ++i) {
      rank += Compare(keys_[i - 1], keys_[i]) == 0 ? 0 : 1;
      rank_[ascending_[i]] = rank;
    }
  }

  void* block_ = nullptr;
  Group* groups_ = nullptr;
  Keyed* keys_ = nullptr;  // by place, then in ascending order
  uint32_t* ascending_ = nullptr;
  uint32_t* rank_ = nullptr;
  uint32_t* order_ = nullptr;
  uint32_t* work_ = nullptr;
  uint32_t count_ = 0;
  char key_ = 0;
};

}  // namespace

void SetSortMemory(const SortMemory& source) {
  if (source.Obtain == nullptr || source.Release == nullptr) {
    memory = SortMemory{HeapObtain, HeapRelease};
  } else {
    memory = source;
  }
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
