// Sort: the keys, the groups of a file entry and its comment lines, the
// order a bubble sort of groups gives (checked against a literal one), the
// questions on row 24 and the out-of-memory report.
#include "editor/commands/sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/core/editor_fixture.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl::test {
namespace {

// ------------------------------------------------------- building listings

// A line of a listing in short form: "#text" a comment, otherwise a file
// name, optionally with "|size", "|filetime" and "|description" after it.
std::unique_ptr<FileEntry> Line(std::string_view text) {
  if (!text.empty() && text[0] == '#') return CommentLine(text.substr(1));
  auto entry = std::make_unique<FileEntry>();
  entry->Kind = EntryKind::Present;
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    parts.emplace_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  entry->Name = parts[0];
  if (parts.size() > 1) entry->Size = std::stoll(parts[1]);
  if (parts.size() > 2) entry->FileTime = static_cast<uint32_t>(std::stoul(parts[2], nullptr, 0));
  if (parts.size() > 3) entry->Description = parts[3];
  return entry;
}

// A Present entry with only the fields a key reads.
FileEntry Entry(std::string_view name, int64_t size = 0, uint32_t time = 0, std::string_view description = "") {
  FileEntry e;
  e.Kind = EntryKind::Present;
  e.Name = name;
  e.Size = size;
  e.FileTime = time;
  e.Description = description;
  return e;
}

uint32_t PackedDate(int year, int month, int day) {
  return static_cast<uint32_t>((year - 1980) * 512 + month * 32 + day) << 16;
}

// ------------------------------------------------- counting memory source

int outstandingBlocks = 0;
int obtainRequests = 0;
int refuseRequest = 0;  // the request number that is refused, 0: none

void* CountingObtain(std::size_t bytes) {
  ++obtainRequests;
  if (obtainRequests == refuseRequest) return nullptr;
  ++outstandingBlocks;
  return ::operator new(bytes);
}
void CountingRelease(void* block) {
  --outstandingBlocks;
  ::operator delete(block);
}

class SortTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    outstandingBlocks = 0;
    obtainRequests = 0;
    refuseRequest = 0;
    SetSortMemory({CountingObtain, CountingRelease});
  }
  void TearDown() override {
    EXPECT_EQ(outstandingBlocks, 0) << "the sort kept memory after it ended";
    SetSortMemory({});
    EditorFixture::TearDown();
  }

  void Make(const std::vector<std::string_view>& lines) {
    NewListing(static_cast<int>(lines.size()) + 10);
    for (std::string_view line : lines) Add(Line(line));
  }


  std::vector<const FileEntry*> Order() const {
    std::vector<const FileEntry*> order;
    for (int i = 1; i <= listing->Count; ++i) order.push_back(listing->Slots[i].get());
    return order;
  }

  bool Sort(int first, int last, char key, bool descending) {
    bool sorted = false;
    WithState([&](EditorState& state) { sorted = SortGroups(state, first, last, key, descending); });
    return sorted;
  }

  struct After {
    bool redrawPage = true;
    bool changed = false;
  };
  // SortEntries with the keys typed ahead; the screen gets the output.
  After Command(std::string_view keys, int currentLine = 1, int topLine = 1) {
    After after;
    const std::string output = WithState(
        [&](EditorState& state) {
          state.CurrentLine = currentLine;
          state.TopLine = topLine;
          state.RedrawPage = false;
          state.Listing.Changed = false;
          SortEntries(state);
          after.redrawPage = state.RedrawPage;
          after.changed = state.Listing.Changed;
        },
        keys);
    screen.Feed(output);
    return after;
  }

  VtScreen screen;
};

// ------------------------------------------------------------------- keys

TEST_F(SortTest, DescriptionDateReadsTheDateWordAtTheStart) {
  const struct {
    const char* description;
    uint32_t value;
  } cases[] = {
      {"01/05/89 Added in January", PackedDate(1989, 1, 5)},
      {"12/31/90", PackedDate(1990, 12, 31)},  // the whole description
      {"03/01/05 after 2000", PackedDate(2005, 3, 1)},
      {"01/01/81 x", PackedDate(1981, 1, 1)},
      {"01/01/80 x", PackedDate(2080, 1, 1)},  // 80 is not above 80
      {"01/01/00 x", PackedDate(2000, 1, 1)},
      {"13/45/99 not checked", PackedDate(1999, 13, 45)},
      {"00/00/99 x", PackedDate(1999, 0, 0)},
      {"", 0},
      {"Orphan", 0},
      {"1/2/90 short", 0},
      {"12/01/899 long", 0},
      {"12/01/89x", 0},
      {" 12/01/89 blank first", 0},
      {"12-01-89 dashes", 0},
      {"1a/01/89 letter", 0},
      {"+1/05/89 sign", 0},
      {"12/01/8", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescriptionDate(c.description), c.value) << '"' << c.description << '"';
  }
  // Only the time part of the packed value is zero.
  EXPECT_EQ(DescriptionDate("02/01/90 x") & 0xFFFFu, 0u);
  EXPECT_EQ(DescriptionDate("02/01/90 x"), 0x14410000u);
}

TEST_F(SortTest, KeysCompareAsTheListSays) {
  const struct {
    FileEntry a, b;
    char key;
    int sign;  // of CompareSortKeys(a, b)
  } cases[] = {
      {Entry("A.ZIP"), Entry("B.ZIP"), 'N', -1},
      {Entry("AB.ZIP"), Entry("A.ZIP"), 'N', 1},  // "." (46) before "B"
      {Entry("A"), Entry("AB"), 'N', -1},         // the beginning comes first
      {Entry("A.ZIP"), Entry("A.ZIP"), 'N', 0},
      {Entry("Z.ZIP"), Entry("\x80.ZIP"), 'N', -1},  // codes as unsigned bytes
      {Entry("_.ZIP"), Entry("Z.ZIP"), 'N', 1},
      {Entry("B.ARC"), Entry("A.ZIP"), 'E', -1},
      {Entry("README"), Entry("A.DOC"), 'E', -1},  // no extension first
      {Entry("A.ZIP"), Entry("AB.ZIP"), 'E', -1},  // equal extensions: the base
      {Entry("A"), Entry("A."), 'E', -1},          // the base keeps the "."
      {Entry("A.TAR.GZ"), Entry("B.TAR"), 'E', 1},  // the extension is all after the first "."
      {Entry("X.ZIP"), Entry("X.ZIP"), 'E', 0},
      {Entry("A", 10), Entry("B", 9), 'S', 1},
      {Entry("A", -1), Entry("B", 0), 'S', -1},  // signed
      {Entry("A", 3000000000), Entry("B", 2999999999), 'S', 1},
      {Entry("A", 5), Entry("B", 5), 'S', 0},
      {Entry("A", 0, 0x80000000u), Entry("B", 0, 0x7FFFFFFFu), 'F', 1},  // unsigned
      {Entry("A", 0, 0x14410000u), Entry("B", 0, 0x14410001u), 'F', -1},
      {Entry("A", 0, 0, "undated"), Entry("B", 0, 0, "01/05/89 x"), 'D', -1},
      {Entry("A", 0, 0, "03/01/05 x"), Entry("B", 0, 0, "12/31/90 x"), 'D', 1},
      {Entry("A", 0, 0, "no"), Entry("B", 0, 0, "date"), 'D', 0},
  };
  for (const auto& c : cases) {
    const int got = CompareSortKeys(c.a, c.b, c.key);
    const int sign = got < 0 ? -1 : (got > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.sign) << c.a.Name << " vs " << c.b.Name << " by " << c.key;
    EXPECT_EQ(InOrder(c.a, c.b, c.key, false), c.sign <= 0) << c.a.Name << " " << c.key;
    // Descending, an equal key is out of order.
    EXPECT_EQ(InOrder(c.a, c.b, c.key, true), c.sign > 0) << c.a.Name << " " << c.key;
  }
}

// ----------------------------------------------------------------- groups

TEST_F(SortTest, CommentsTravelWithTheFileAboveThem) {
  Make({"#H", "B", "#b1", "A", "#a1", "#a2"});
  EXPECT_TRUE(Sort(1, 6, 'N', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "A", "#a1", "#a2", "B", "#b1"}));
  EXPECT_FALSE(listing->Changed);  // the command sets it, not the sort

  EXPECT_TRUE(Sort(1, 6, 'N', true));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "B", "#b1", "A", "#a1", "#a2"}));
}

TEST_F(SortTest, CommentsBeyondLastAreTakenAlong) {
  // C, B and A are sorted; A's comments lie past line 4 and go with it, Z
  // stays.
  Make({"C", "B", "#b1", "A", "#a1", "#a2", "Z"});
  EXPECT_TRUE(Sort(1, 4, 'N', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"A", "#a1", "#a2", "B", "#b1", "C", "Z"}));

  // A range that ends inside a comment run takes the rest of the run too.
  Make({"M", "#m1", "D", "#d1", "#d2", "#d3", "#d4", "B"});
  EXPECT_TRUE(Sort(1, 4, 'N', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"D", "#d1", "#d2", "#d3", "#d4", "M", "#m1", "B"}));

  // The run at the end of the listing ends with it.
  Make({"#top", "Y", "X", "#x1", "#x2"});
  EXPECT_TRUE(Sort(2, 3, 'N', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#top", "X", "#x1", "#x2", "Y"}));
}

TEST_F(SortTest, LinesOutsideTheRangeKeepTheirPlaces) {
  Make({"Z", "#z1", "#lead", "D", "C", "B", "A"});
  EXPECT_TRUE(Sort(3, 6, 'N', false));  // leading comment 3 stays
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"Z", "#z1", "#lead", "B", "C", "D", "A"}));
}

TEST_F(SortTest, NothingToSortLeavesTheListing) {
  struct Case {
    std::vector<std::string_view> lines;
    int first, last;
    bool sorted;
  };
  const std::vector<Case> cases = {
      {{"#a", "#b", "#c", "B", "A"}, 1, 3, false},  // only comments
      {{"#a", "#b", "B", "A"}, 1, 3, false},        // leading comments, then one line
      {{"B", "A"}, 2, 2, false},                    // one line
      {{"B", "#b1", "#b2", "A"}, 1, 3, true},       // one file and its comments
      {{"B", "A"}, 0, 2, false},                    // not lines of the listing
      {{"B", "A"}, 1, 3, false},
  };
  for (const Case& c : cases) {
    Make(c.lines);
    const auto before = Order();
    EXPECT_EQ(Sort(c.first, c.last, 'N', false), c.sorted) << c.first << ".." << c.last;
    EXPECT_EQ(Order(), before);
  }
}

TEST_F(SortTest, EntriesKeepTheirFieldsAndMarks) {
  Make({"B|20|0x14410000|02/01/90 second", "A|10|0x14420000|first"});
  listing->Entry(1).Marked = true;
  listing->Entry(1).DateText = "02/01/90";
  EXPECT_TRUE(Sort(1, 2, 'N', false));
  const FileEntry& b = listing->Entry(2);
  EXPECT_EQ(b.Name, "B");
  EXPECT_TRUE(b.Marked);
  EXPECT_EQ(b.Size, 20);
  EXPECT_EQ(b.FileTime, 0x14410000u);
  EXPECT_EQ(b.DateText, "02/01/90");
  EXPECT_EQ(b.Description, "02/01/90 second");
  EXPECT_FALSE(listing->Entry(1).Marked);
}

// ----------------------------------------------------------------- orders

TEST_F(SortTest, ByExtensionSizeAndDates) {
  Make({"A.ZIP", "README", "AB.ZIP", "B.ARC", "A.DOC"});
  EXPECT_TRUE(Sort(1, 5, 'E', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"README", "B.ARC", "A.DOC", "A.ZIP", "AB.ZIP"}));

  Make({"D|0|0|03/01/05 new", "C|0|0|12/31/90 old", "U|0|0|undated", "B|0|0|01/05/89 oldest",
        "V|0|0|1/2/90 short"});
  EXPECT_TRUE(Sort(1, 5, 'D', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"U", "V", "B", "C", "D"}));
  EXPECT_TRUE(Sort(1, 5, 'D', true));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"D", "C", "B", "V", "U"}));

  Make({"A|300", "B|20", "C|1000", "D|0"});
  EXPECT_TRUE(Sort(1, 4, 'S', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"D", "B", "A", "C"}));

  Make({"A|0|0x80000000", "B|0|0x14410000", "C|0|0x7FFFFFFF", "M"});  // M: Missing, time 0
  listing->Entry(4).Kind = EntryKind::Missing;
  EXPECT_TRUE(Sort(1, 4, 'F', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"M", "B", "C", "A"}));
}

TEST_F(SortTest, AscendingKeepsEqualKeysDescendingExchangesThem) {
  // Sizes: A1 and A2 are 5, B is 9; ascending keeps A1 before A2.
  Make({"A1|5", "B|9", "A2|5"});
  EXPECT_TRUE(Sort(1, 3, 'S', false));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"A1", "A2", "B"}));

  // Equal neighbours are exchanged each time a pass meets them.
  Make({"P|1", "Q|1", "R|1"});
  EXPECT_TRUE(Sort(1, 3, 'S', true));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"R", "Q", "P"}));

  // Worked by hand: pass 1 gives Q P C Z (last exchange at 3), pass 2
  // P Z Q C (at 2), pass 3 Z P Q C (at 1).
  Make({"P|3", "Q|3", "C|0", "Z|3"});
  EXPECT_TRUE(Sort(1, 4, 'S', true));
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"Z", "P", "Q", "C"}));
}

// The sort as described, one neighbour exchange at a time: the reference the
// faster sort must agree with.
std::vector<const FileEntry*> ReferenceSort(const AreaListing& listing, int first, int last, char key,
                                            bool descending) {
  std::vector<const FileEntry*> lines;
  for (int i = 1; i <= listing.Count; ++i) lines.push_back(listing.Slots[i].get());
  auto at = [&](int line) { return lines[line - 1]; };
  while (at(first)->Kind == EntryKind::Comment && first < last) ++first;
  if (first >= last) return lines;
  std::vector<std::vector<const FileEntry*>> groups;
  int j = first;
  // The comments right after the last file entry of the range go with it.
  while (j <= last || (j <= listing.Count && at(j)->Kind == EntryKind::Comment)) {
    if (at(j)->Kind != EntryKind::Comment) {
      groups.push_back({at(j)});
      ++j;
    } else {
      while (j <= listing.Count && at(j)->Kind == EntryKind::Comment) groups.back().push_back(at(j++));
    }
  }
  int m = static_cast<int>(groups.size());
  while (m >= 2) {
    bool clean = true;
    int lastSwap = 0;
    for (int i = 1; i <= m - 1; ++i) {
      if (!InOrder(*groups[i - 1][0], *groups[i][0], key, descending)) {
        std::swap(groups[i - 1], groups[i]);
        clean = false;
        lastSwap = i;
      }
    }
    if (clean) break;
    m = lastSwap;
  }
  int k = first - 1;
  for (const auto& group : groups) {
    for (const FileEntry* e : group) lines[k++] = e;
  }
  return lines;
}

// Random listings full of equal keys, every key both ways, random ranges.
class RandomListings : public SortTest {
 protected:
  int Pick(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }

  // A shuffled 0..n-1.
  std::vector<int> Shuffled(int n) {
    std::vector<int> values(n);
    for (int i = 0; i < n; ++i) values[i] = i;
    for (int i = n - 1; i > 0; --i) std::swap(values[i], values[Pick(i + 1)]);
    return values;
  }

  // distinct: every file entry has a name, size, date and description date
  // of its own.
  void MakeRandom(int lines, bool distinct = false) {
    static const char* const names[] = {"A.ZIP", "B.ARC", "AB.ZIP", "README", "A.DOC", "A.", "A",
                                        "B.ZIP", "\x81Z.ZIP", "C.TAR.GZ",
                                        // Long names, alike in their first 12 bytes (LONG NAMES).
                                        "A LONG FILE NAME.TAR.GZ", "A LONG FILE NAME.TAR.XZ"};
    static const uint32_t times[] = {0, 0x14410000u, 0x14410001u, 0x80000000u, 0xFFFFFFFFu};
    static const char* const descriptions[] = {"", "undated", "01/05/89 a", "12/31/90 b", "03/01/05 c",
                                               "13/45/99", "1/2/90 d", "01/05/89"};
    const std::vector<int> unique[] = {Shuffled(lines), Shuffled(lines), Shuffled(lines), Shuffled(lines)};
    NewListing(lines + 10);
    for (int i = 0; i < lines; ++i) {
      if (Pick(10) < 3) {
        Add(CommentLine("c" + std::to_string(i)));
        continue;
      }
      auto e = std::make_unique<FileEntry>();
      const EntryKind kinds[] = {EntryKind::Present, EntryKind::Missing, EntryKind::Orphan};
      e->Kind = kinds[Pick(3)];
      if (distinct) {
        e->Name = GeneratedName(unique[0][i]);
        e->Size = unique[1][i];
        e->FileTime = static_cast<uint32_t>(unique[2][i]) * 0x10001u;
        char date[16];
        std::snprintf(date, sizeof date, "00/%02d/%02d x", unique[3][i] / 100 % 100, unique[3][i] % 100);
        e->Description = date;
      } else {
        e->Name = names[Pick(12)];
        e->Size = Pick(4);
        e->FileTime = times[Pick(5)];
        e->Description = descriptions[Pick(8)];
      }
      Add(std::move(e));
    }
  }

  std::mt19937 random{20240607u};
};

TEST_F(RandomListings, AgreeWithTheBubbleSortOfNeighbours) {
  const char keys[] = {'N', 'E', 'S', 'F', 'D'};
  for (int round = 0; round < 600; ++round) {
    const int lines = 1 + Pick(30);
    MakeRandom(lines);
    const int first = 1 + Pick(lines);
    const int last = first + Pick(lines - first + 1);
    const char key = keys[Pick(5)];
    const bool descending = Pick(2) == 1;
    const auto expected = ReferenceSort(*listing, first, last, key, descending);
    Sort(first, last, key, descending);
    ASSERT_EQ(Order(), expected) << "round " << round << ", lines " << first << ".." << last << " by "
                                 << key << (descending ? " descending" : " ascending");
  }
}

TEST_F(RandomListings, AgreeOnLongListings) {
  for (const char key : {'N', 'E', 'S', 'F', 'D'}) {
    for (const bool descending : {false, true}) {
      MakeRandom(1500);
      const auto expected = ReferenceSort(*listing, 1, 1500, key, descending);
      Sort(1, 1500, key, descending);
      ASSERT_EQ(Order(), expected) << key << (descending ? " descending" : " ascending");
    }
  }
}

// With no two keys equal, descending is the ascending order turned round.
TEST_F(RandomListings, AgreeWhenNoKeysAreEqual) {
  for (int round = 0; round < 300; ++round) {
    const int lines = 1 + Pick(40);
    MakeRandom(lines, true);
    const char key = "NESFD"[Pick(5)];
    const bool descending = Pick(2) == 1;
    const auto expected = ReferenceSort(*listing, 1, lines, key, descending);
    Sort(1, lines, key, descending);
    ASSERT_EQ(Order(), expected) << "round " << round << " by " << key;
  }
  for (const char key : {'N', 'E', 'S', 'F', 'D'}) {
    MakeRandom(2000, true);
    const auto expected = ReferenceSort(*listing, 1, 2000, key, true);
    Sort(1, 2000, key, true);
    ASSERT_EQ(Order(), expected) << key;
  }
}

// Rows already in order, in reverse order and all alike, with runs of equal
// keys and comment lines among them: the shapes where equal neighbours meet
// on every pass.
TEST_F(RandomListings, AgreeOnOrderedReversedAndEqualRows) {
  const int lines = 300;
  for (int shape = 0; shape < 3; ++shape) {
    NewListing(lines + 10);
    for (int i = 0; i < lines; ++i) {
      if (i % 5 == 4) {
        Add(CommentLine("c" + std::to_string(i)));
        continue;
      }
      const int v = shape == 0 ? i / 6 : (shape == 1 ? (lines - i) / 6 : 0);
      char description[16];
      std::snprintf(description, sizeof description, "%02d/%02d/90 x", 1 + v / 28 % 12, 1 + v % 28);
      Add(Line(GeneratedName(v) + "|" + std::to_string(v) + "|" + std::to_string(v << 16) + "|" + description));
    }
    for (const char key : {'N', 'E', 'S', 'F', 'D'}) {
      for (const bool descending : {false, true}) {
        const auto before = Order();
        const auto expected = ReferenceSort(*listing, 1, lines, key, descending);
        Sort(1, lines, key, descending);
        ASSERT_EQ(Order(), expected) << "shape " << shape << " by " << key << (descending ? " descending" : "");
        // The next sort starts from the same rows.
        for (int i = 0; i < lines; ++i) listing->Slots[i + 1].release();
        for (int i = 0; i < lines; ++i) listing->Slots[i + 1].reset(const_cast<FileEntry*>(before[i]));
      }
    }
  }
}

// Sizes further apart than 2^32 take the sort that compares them whole.
TEST_F(SortTest, SizesFarApart) {
  for (const bool descending : {false, true}) {
    Make({"A|5000000000", "B|-1", "C|5000000000", "#c1", "D|0", "E|-8000000000", "F|-1", "G|5000000000"});
    const auto expected = ReferenceSort(*listing, 1, 8, 'S', descending);
    EXPECT_TRUE(Sort(1, 8, 'S', descending));
    EXPECT_EQ(Order(), expected) << (descending ? "descending" : "ascending");
  }
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"G", "A", "C", "#c1", "D", "F", "B", "E"}));
}

// ------------------------------------------------------------ out of memory

TEST_F(SortTest, OutOfMemoryLeavesTheOldOrder) {
  // Request 1 is the group table, request 2 the first comment list (b1).
  for (const int refused : {1, 2, 3}) {
    Make({"#H", "C", "B", "#b1", "A", "#a1", "#a2"});
    const auto before = Order();
    refuseRequest = refused;
    obtainRequests = 0;
    screen.Feed("\x1b[2J");
    const After after = Command("1..7\rNA" + std::string("x"));
    EXPECT_EQ(Order(), before) << "refused request " << refused;
    EXPECT_FALSE(after.changed);
    EXPECT_FALSE(after.redrawPage);
    const std::string text = kSortOutOfMemory;
    EXPECT_EQ(screen.Row(24).substr(0, text.size()), text) << screen.Dump();
    ExpectPcColors(screen, 2, 24, settings.Colors[Error].fg, settings.Colors[Error].bg);
    EXPECT_EQ(outstandingBlocks, 0);
  }
}

TEST_F(SortTest, OutOfMemoryWaitsForOneKeyInTheNormalColours) {
  Make({"C", "B", "A"});
  refuseRequest = 1;
  uint8_t next = 0;
  VtScreen out;
  out.Feed(WithState(
      [&](EditorState& state) {
        SortEntries(state);
        next = GetKey();  // the key after the one the report took
        Write("Z");       // where the report left the cursor, in its colours
      },
      "1..3\rSDxY"));
  EXPECT_EQ(next, 'Y');
  const int after = static_cast<int>(std::string_view(kSortOutOfMemory).size()) + 1;
  EXPECT_EQ(out.At(after, 24).ch, 'Z') << out.Dump();
  ExpectPcColors(out, after, 24, settings.Colors[Normal].fg, settings.Colors[Normal].bg);
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"C", "B", "A"}));
}

// ---------------------------------------------------------------- questions

TEST_F(SortTest, QuestionsOnRow24) {
  Make({"#H", "B", "#b1", "A", "#a1", "#a2"});
  // Marked entries are not offered: the sort takes a range only.
  listing->Entry(2).Marked = true;
  std::vector<std::string> rows;
  // The screen after each stage: the range question, the key, the direction.
  for (std::string_view keys : {"", "1..6\r", "1..6\rF"}) {
    VtScreen stage;
    stage.Feed(WithState(
        [&](EditorState& state) {
          state.CurrentLine = 2;
          SortEntries(state);
        },
        keys));
    rows.push_back(stage.RowTrimmed(24));
    if (keys.empty()) {
      EXPECT_EQ(stage.CursorCol(), 20);  // on the default line number
      ExpectPcColors(stage, 1, 24, settings.Colors[Special].fg, settings.Colors[Special].bg);
    }
  }
  EXPECT_EQ(rows[0], "Sort line [..line] 2" + std::string(49, ' ') + "Esc");
  EXPECT_EQ(rows[1], "sort lines 1..6 by: Name Ext Size  File-date Descr-date" + std::string(14, ' ') + "Esc");
  EXPECT_EQ(rows[2], "sort lines 1..6 by file date in Ascending or Descending order:" + std::string(7, ' ') +
                         "Esc");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "B", "#b1", "A", "#a1", "#a2"}));
  // M is no answer there.
  const After marked = Command("MNA", 2);
  EXPECT_FALSE(marked.changed);
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "B", "#b1", "A", "#a1", "#a2"}));
}

TEST_F(SortTest, TheWholeCommand) {
  Make({"#H", "B", "#b1", "A", "#a1", "#a2"});
  const After after = Command("1..6\rna");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "A", "#a1", "#a2", "B", "#b1"}));
  EXPECT_TRUE(after.changed);
  EXPECT_TRUE(after.redrawPage);
  EXPECT_EQ(screen.RowTrimmed(24), "Sorting - Please Wait ...");

  // Each key word in the direction question.
  const struct {
    char key;
    const char* word;
  } words[] = {{'N', "name"}, {'E', "ext"}, {'S', "size"}, {'F', "file date"}, {'D', "desc date"}};
  for (const auto& w : words) {
    VtScreen stage;
    stage.Feed(WithState([](EditorState& state) { SortEntries(state); }, std::string("1..6\r") + w.key));
    EXPECT_EQ(stage.Row(24).substr(0, 23 + std::string_view(w.word).size()),
              std::string("sort lines 1..6 by ") + w.word + " in ")
        << w.key;
  }
}

TEST_F(SortTest, EscapeAndWrongKeysAtEveryQuestion) {
  Make({"B", "A", "#a1"});
  for (std::string_view keys : {"\x1b", "1..3\r\x1b", "1..3\rxz7\x1b", "1..3\rN\x1b", "1..3\rNxq4\x1b",
                                "2\r\x1b", "1..3\r"}) {
    const After after = Command(keys);
    EXPECT_EQ(LineNames(), (std::vector<std::string>{"B", "A", "#a1"})) << keys;
    EXPECT_FALSE(after.changed) << keys;
    EXPECT_FALSE(after.redrawPage) << keys;
  }
  // A wrong key is no answer: after it the right one still sorts.
  const After after = Command("1..3\rxNqzA");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"A", "#a1", "B"}));
  EXPECT_TRUE(after.changed);

  // A digit at a letter question is no answer either: the key after it ends
  // that number and is wiped with it, so the next S is the key.
  Make({"B", "A", "#a1"});
  const After digit = Command("1..3\r7NSA");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"B", "A", "#a1"}));  // by size: 0 and 0
  EXPECT_TRUE(digit.changed);
  EXPECT_EQ(screen.RowTrimmed(24), "Sorting - Please Wait ...");
}

TEST_F(SortTest, OneLineAsksForTheLastLine) {
  MakeFiles(12);
  // Reverse the names so that every sort changes something.
  for (int i = 1; i <= 12; ++i) listing->Entry(i).Name = GeneratedName(13 - i);

  // 5..5 with the cursor above line 5: the question offers no Enter.
  Command("5..5\r");
  EXPECT_EQ(screen.RowTrimmed(24), "5   Last line to Sort (6 - 12)" + std::string(39, ' ') + "Esc");
  auto before = LineNames();
  Command("5..5\r\r\r\x1b", 3);  // Enter is not an answer there
  EXPECT_EQ(LineNames(), before);
  Command("5..5\r4\r\x1b", 3);  // nor a line before the range
  EXPECT_EQ(LineNames(), before);

  // A typed last line.
  After after = Command("5..5\r8\rNA", 3);
  EXPECT_TRUE(after.changed);
  EXPECT_EQ(LineNames()[4], GeneratedName(5));
  EXPECT_EQ(LineNames()[7], GeneratedName(8));
  EXPECT_EQ(LineNames()[8], GeneratedName(4));  // line 9 untouched

  // The cursor below line 5: Enter takes it, shown as the default.
  for (int i = 1; i <= 12; ++i) listing->Entry(i).Name = GeneratedName(13 - i);
  Command("5\r", 10);
  EXPECT_EQ(screen.RowTrimmed(24), "5   Last line to Sort (6 - 12) 10" + std::string(36, ' ') + "Esc");
  EXPECT_EQ(screen.CursorCol(), 32);
  after = Command("5\r\rNA", 10);
  EXPECT_TRUE(after.changed);
  EXPECT_EQ(LineNames()[4], GeneratedName(3));
  EXPECT_EQ(LineNames()[9], GeneratedName(8));
  EXPECT_EQ(LineNames()[10], GeneratedName(2));

  // Enter at the range question names the current line: the same question.
  for (int i = 1; i <= 12; ++i) listing->Entry(i).Name = GeneratedName(13 - i);
  Command("\r", 5);
  EXPECT_EQ(screen.RowTrimmed(24), "5   Last line to Sort (6 - 12)" + std::string(39, ' ') + "Esc");
  after = Command("\r\r7\rNA", 5);
  EXPECT_TRUE(after.changed);
  EXPECT_EQ(LineNames()[4], GeneratedName(6));
  EXPECT_EQ(LineNames()[6], GeneratedName(8));
  EXPECT_EQ(LineNames()[7], GeneratedName(5));

  // The last line of the listing: an empty range, only Escape answers.
  before = LineNames();
  after = Command("12\r\r13\r\x1b", 12);
  EXPECT_EQ(LineNames(), before);
  EXPECT_FALSE(after.changed);
}

TEST_F(SortTest, ARangeOfCommentsChangesNothing) {
  Make({"#a", "#b", "#c", "B", "A"});
  const After after = Command("1..3\rNA");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#a", "#b", "#c", "B", "A"}));
  EXPECT_FALSE(after.changed);
  EXPECT_FALSE(after.redrawPage);

  // One file entry and its comments: the order stays, yet it counts as
  // sorted.
  Make({"B", "#b1", "#b2", "A"});
  const After one = Command("1..3\rNA");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"B", "#b1", "#b2", "A"}));
  EXPECT_TRUE(one.changed);
  EXPECT_TRUE(one.redrawPage);
}

TEST_F(SortTest, EmptyListingAsksNothing) {
  NewListing(10);
  const After after = Command("1..3\rNA");
  EXPECT_EQ(listing->Count, 0);
  EXPECT_FALSE(after.changed);
  EXPECT_EQ(screen.RowTrimmed(24), "");
}

TEST_F(SortTest, SFromTheEditor) {
  Make({"#H", "B", "#b1", "A", "#a1", "#a2"});
  // Descending by extension: neither has one, so the base decides and B
  // stays before A.
  const EditorRun run = Run("s1..6\rEdQ");
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "B", "#b1", "A", "#a1", "#a2"}));
  EXPECT_TRUE(listing->Changed);
  screen.Feed(run.output);
  EXPECT_EQ(screen.Row(4).substr(0, 7), "  3 b1 ") << screen.Dump();

  Make({"#H", "B", "#b1", "A", "#a1", "#a2"});
  VtScreen after;
  after.Feed(Run("s1..6\rNAQ").output);
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"#H", "A", "#a1", "#a2", "B", "#b1"}));
  EXPECT_EQ(after.Row(3).substr(0, 9), "  2 A    ") << after.Dump();
  EXPECT_EQ(after.Row(6).substr(0, 9), "  5 B    ") << after.Dump();
}

}  // namespace
}  // namespace kvl::test
