// The form the sort compares keys in orders entries exactly as the keys
// compare them, for every key, names with zero bytes and sizes below zero
// included.
#include "editor/commands/sort_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "editor/commands/sort.h"

namespace kvl::test {
namespace {

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

TEST(SortKeyTest, OrdersEntriesAsTheKeysCompareThem) {
  std::vector<std::string> names = {"", "A", "A.", "A.B", "A.ZIP", "AB.ZIP", "README", "\x81Z.ZIP", "Z.ZIP",
                                    "FILENAME.ZIP", "FILENAME.ZI", "FILENAME", "FILENAME.", "A.TAR.GZ", "B.TAR",
                                    "X.\x80", "X.\xff", "LONGNAMEFILE", ".ABCDEFGHIJK", "ABCDEFGHIJK.",
                                    std::string("A\0B", 3), std::string("A\0", 2), std::string("A.\0", 3)};
  std::mt19937 random(3u);
  const char alphabet[] = {'A', 'B', '.', '\x80', '\xff', '0', '\0'};
  for (int i = 0; i < 150; ++i) {
    std::string name(random() % 13, ' ');
    for (char& c : name) c = alphabet[random() % 7];
    names.push_back(name);
  }
  const char* descriptions[] = {"", "01/02/90 x", "12/31/79", "01/02/90", "13/45/05 odd", "1/02/90", "x"};
  const int64_t sizes[] = {0, -1, 1, INT64_MIN, INT64_MAX, 3000000000};
  std::vector<FileEntry> entries(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries[i].Kind = EntryKind::Present;
    entries[i].Name = names[i];
    entries[i].Size = sizes[i % 6];
    entries[i].FileTime = static_cast<uint32_t>(random() % 4) * 0x40000000u;
    entries[i].Description = descriptions[i % 7];
  }
  for (const char key : {'N', 'E', 'S', 'F', 'D'}) {
    for (const FileEntry& a : entries) {
      const SortKey ka = MakeSortKey(a, key);
      for (const FileEntry& b : entries) {
        const SortKey kb = MakeSortKey(b, key);
        const int byKey = ka < kb ? -1 : (kb < ka ? 1 : 0);
        EXPECT_EQ(byKey, Sign(CompareSortKeys(a, b, key))) << a.Name << " vs " << b.Name << " by " << key;
        EXPECT_EQ(ka == kb, byKey == 0);
      }
    }
  }
}

}  // namespace
}  // namespace kvl::test
