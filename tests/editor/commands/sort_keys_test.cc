// The byte form of the name keys: where it can be made it orders names as
// the keys compare them, and it is refused where it could not.
#include "editor/commands/sort_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/commands/sort.h"

namespace kvl::test {
namespace {

FileEntry Named(const std::string& name) {
  FileEntry e;
  e.Kind = EntryKind::Present;
  e.Name = name;
  return e;
}

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

TEST(TextKeyTest, OrdersNamesAsTheKeysDo) {
  std::vector<std::string> names = {"", "A", "A.", "A.B", "A.ZIP", "AB.ZIP", "README", "\x81Z.ZIP", "Z.ZIP",
                                    "FILENAME.ZIP", "FILENAME.ZI", "FILENAME", "FILENAME.", "A.TAR.GZ", "B.TAR",
                                    "X.\x80", "X.\xff", "LONGNAMEFILE"};
  std::mt19937 random(3u);
  const char alphabet[] = {'A', 'B', '.', '\x80', '\xff', '0'};
  for (int i = 0; i < 150; ++i) {
    std::string name(random() % 13, ' ');
    for (char& c : name) c = alphabet[random() % 6];
    names.push_back(name);
  }
  for (const char key : {'N', 'E'}) {
    for (const std::string& a : names) {
      TextKey ka;
      if (!MakeTextKey(Named(a), key, 0, ka)) continue;
      for (const std::string& b : names) {
        TextKey kb;
        if (!MakeTextKey(Named(b), key, 0, kb)) continue;
        const int byText = ka < kb ? -1 : (kb < ka ? 1 : 0);
        EXPECT_EQ(byText, Sign(CompareSortKeys(Named(a), Named(b), key))) << a << " vs " << b << " by " << key;
        EXPECT_EQ(SameText(ka, kb), byText == 0);
      }
    }
  }
}

TEST(TextKeyTest, RefusedWhereTheBytesWouldNotTell) {
  const struct {
    std::string name;
    char key;
    bool made;
  } cases[] = {
      {"LONGNAMEFILE", 'N', true},  {"LONGNAMEFILE", 'E', false},  // a base of 12
      {"FILENAME.ZIP", 'E', true},  {"A.TAR.GZ", 'E', false},      // an extension of 6
      {std::string("A\0B", 3), 'N', false},                        // a zero byte ends the text
      {std::string("A.\0", 3), 'E', false},
      {"A.ZIP", 'S', false},  // not a name key
  };
  for (const auto& c : cases) {
    TextKey key;
    EXPECT_EQ(MakeTextKey(Named(c.name), c.key, 0, key), c.made) << c.name << " by " << c.key;
  }
  // The place decides between equal names.
  TextKey first, second;
  ASSERT_TRUE(MakeTextKey(Named("A.ZIP"), 'E', 1, first));
  ASSERT_TRUE(MakeTextKey(Named("A.ZIP"), 'E', 2, second));
  EXPECT_TRUE(first < second);
  EXPECT_TRUE(SameText(first, second));
}

}  // namespace
}  // namespace kvl::test
