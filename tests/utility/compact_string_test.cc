// The compact text fields of a listing's entries and the small blocks they
// and the entries live in.
#include "utility/compact_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utility/file_name.h"
#include "utility/small_blocks.h"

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

// A file name: an 8.3 name in place, a long one in a block of its own, each
// copied, moved and assigned from its own bytes whole; cut to 255.
TEST(CompactStringTest, AFileNameHoldsAnEightDotThreeNameInPlaceAndALongOneInItsBlock) {
  const std::string longName = "linux-6.1.tar.xz.and-more-" + std::string(40, 'x');
  FileName name(longName);
  EXPECT_EQ(name, longName);
  EXPECT_EQ(name[longName.size() - 1], 'x');
  name = std::string_view(name).substr(0, 16);  // from its own block, into a block
  EXPECT_EQ(name, "linux-6.1.tar.xz");
  name = std::string_view(name).substr(6, 3);  // from its own block, into the record
  EXPECT_EQ(name, "6.1");
  name = longName;
  FileName copy = name;
  FileName moved = std::move(name);
  EXPECT_TRUE(name.empty());  // NOLINT: a moved-from name is empty
  EXPECT_EQ(copy, longName);
  EXPECT_EQ(moved, longName);
  moved = copy;
  copy = FileName("A.ZIP");
  EXPECT_EQ(moved, longName);
  EXPECT_EQ(copy, "A.ZIP");
  moved = std::move(copy);
  EXPECT_EQ(moved, "A.ZIP");
  EXPECT_EQ(FileName(std::string(300, 'n')).size(), 255u);
  EXPECT_EQ(sizeof(FileName), 13u);
}

// Blocks made after others were freed in any order come in address order.
TEST(SmallBlocksTest, NewBlocksComeInAddressOrderWhateverOrderTheOldOnesWentIn) {
  if (kSmallBlocksArePlain) GTEST_SKIP() << "small blocks are heap blocks in this build (a sanitizer is on)";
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

// A block given back twice, a pointer that is no block, and a text read after
// its block went back: the slabs end the program at the first two, and with
// plain blocks under a sanitizer all three are reported.
TEST(SmallBlocksDeathTest, ABlockFreedTwiceOrNotABlockEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* twice = kSmallBlocksArePlain ? "double-free" : "FreeSmall: a block freed twice";
  EXPECT_DEATH(
      {
        void* block = AllocateSmall(40);
        FreeSmall(block, 40);
        FreeSmall(block, 40);
      },
      twice);
  EXPECT_DEATH(
      {
        char* block = static_cast<char*>(AllocateSmall(40));
        FreeSmall(block + 8, 40);
      },
      kSmallBlocksArePlain ? "AddressSanitizer" : "FreeSmall: a pointer inside a block");
  if (kSmallBlocksArePlain) return;
  EXPECT_DEATH(
      {
        alignas(16) static char notABlock[40];
        AllocateSmall(40);
        FreeSmall(notABlock, 40);
      },
      "FreeSmall: a pointer (below every slab|beyond its slab)");
}

TEST(SmallBlocksDeathTest, ATextReadAfterItsBlockWentBackIsReportedUnderASanitizer) {
  if (!kSmallBlocksArePlain) GTEST_SKIP() << "only a sanitized build sees a read after free (make asan)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto* text = new PackedString<80>(std::string(60, 'x'));
        const std::string_view bytes = *text;
        delete text;
        std::printf("%c\n", bytes[3]);
      },
      "heap-use-after-free");
}

}  // namespace
}  // namespace kvl
