// The form the sort compares keys in orders entries exactly as the keys
// compare them, for every key, names with zero bytes, long names and sizes
// below zero included: where the words differ they order the entries as
// CompareSortKeys does, and where they are equal the entries are equal
// unless the key says a name was cut.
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
                                    std::string("A\0B", 3), std::string("A\0", 2), std::string("A.\0", 3),
                                    "ABCDEFGHIJKLM", "ABCDEFGHIJKLZ", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL",
                                    "A LONG FILE NAME.TAR.GZ", "A LONG FILE NAME.TAR.XZ", "X.ABCDEFGHIJKLMN",
                                    "X.ABCDEFGHIJKLMO", "Y.ABCDEFGHIJKLMN"};
  std::mt19937 random(3u);
  const char alphabet[] = {'A', 'B', '.', '\x80', '\xff', '0', '\0'};
  for (int i = 0; i < 150; ++i) {
    std::string name(random() % (i < 100 ? 13 : 30), ' ');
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
        const int byWords = CompareWords(ka, kb);
        const int byEntries = Sign(CompareSortKeys(a, b, key));
        if (byWords != 0 || !ka.Cut) {
          EXPECT_EQ(byWords, byEntries) << a.Name << " vs " << b.Name << " by " << key;
        } else {
          EXPECT_TRUE(kb.Cut) << a.Name << " vs " << b.Name << " by " << key;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvl::test
