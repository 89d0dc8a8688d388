// A listing's entries live in small blocks: under a sanitizer (make asan) an
// entry read after it was deleted is reported as any heap block would be.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "utility/small_blocks.h"
#include "store/listing.h"

namespace kvl {
namespace {

TEST(ListingMemoryDeathTest, AnEntryReadAfterItWasDeletedIsReportedUnderASanitizer) {
  if (!kSmallBlocksArePlain) GTEST_SKIP() << "only a sanitized build sees a read after free (make asan)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        AreaListing listing(2);
        listing.Slots[1] = std::make_unique<FileEntry>();
        listing.Slots[1]->Name = "A.ZIP";
        listing.Count = 1;
        const FileEntry* kept = listing.Slots[1].get();
        listing.Clear();
        std::printf("%d\n", static_cast<int>(kept->Kind));
      },
      "heap-use-after-free");
}

}  // namespace
}  // namespace kvl
