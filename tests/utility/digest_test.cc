// The digest of a text: the CRC-64 it is meant to be, and the same however
// the text is cut into pieces.
#include "utility/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace kvl {
namespace {

TEST(DigestTest, IsTheCrc64OfTheBytes) {
  // The check value of CRC-64/XZ, whose register this is before its final
  // inversion.
  EXPECT_EQ(~AddToDigest(kDigestStart, "123456789"), 0x995DC9BBDF1939FAull);
  EXPECT_EQ(AddToDigest(kDigestStart, ""), kDigestStart);
}

TEST(DigestTest, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 37 + 11);
  const uint64_t whole = AddToDigest(kDigestStart, text);
  for (std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u, 299u}) {
    uint64_t digest = kDigestStart;
    for (std::size_t at = 0; at < text.size(); at += piece) digest = AddToDigest(digest, std::string_view(text).substr(at, piece));
    EXPECT_EQ(digest, whole) << piece;
  }
  EXPECT_NE(AddToDigest(kDigestStart, text.substr(1)), whole);
}

}  // namespace
}  // namespace kvl
