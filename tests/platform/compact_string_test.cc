// The compact text fields of a listing's entries and the small blocks they
// and the entries live in.
#include "platform/compact_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/small_blocks.h"

namespace kvl {
namespace {

template <class Text>
void BehavesAsABoundedString() {
  Text text("0123456789ABCDEFGH");
  EXPECT_EQ(text, "0123456789AB");
  EXPECT_EQ(text.size(), 12u);
  EXPECT_EQ(text.str() + "!", "0123456789AB!");
  EXPECT_EQ(text[0], '0');
  EXPECT_EQ(text[12], '\0');
  text = std::string_view(text).substr(2, 3);  // from its own bytes
  EXPECT_EQ(text, "234");
  Text copy = text;
  text = "";
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(copy, "234");
  Text moved = std::move(copy);
  EXPECT_EQ(moved, "234");
  EXPECT_EQ(std::string("<") + moved, "<234");
}

TEST(CompactStringTest, InlineAndPackedTextsAreCutAndCopiedAsBoundedStrings) {
  BehavesAsABoundedString<InlineString<12>>();
  BehavesAsABoundedString<PackedString<12>>();
  EXPECT_EQ(PackedString<80>(std::string(100, 'x')).size(), 80u);
  EXPECT_EQ(PackedString<80>().size(), 0u);
}

// Blocks made after others were freed in any order come in address order.
TEST(SmallBlocksTest, NewBlocksComeInAddressOrderWhateverOrderTheOldOnesWentIn) {
  std::vector<void*> blocks;
  for (int i = 0; i < 3000; ++i) blocks.push_back(AllocateSmall(72));
  std::vector<void*> scrambled = blocks;
  for (std::size_t i = 0; i < scrambled.size(); ++i) std::swap(scrambled[i], scrambled[(i * 7919) % scrambled.size()]);
  for (void* block : scrambled) FreeSmall(block, 72);
  std::vector<void*> again;
  for (int i = 0; i < 3000; ++i) again.push_back(AllocateSmall(72));
  EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<void*>()));
  for (void* block : again) FreeSmall(block, 72);
  EXPECT_EQ(AllocateSmall(0), nullptr);
  EXPECT_EQ(AllocateSmall(kLargestSmallBlock + 1), nullptr);
}

}  // namespace
}  // namespace kvl
