// A digest of bytes (64-bit FNV-1a), to recognise a file's text later
// without keeping it: a catalogue as it was when loaded, or as it was
// written.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvl::dos {

inline constexpr uint64_t kDigestStart = 14695981039346656037ull;

inline uint64_t AddToDigest(uint64_t digest, std::string_view bytes) {
  for (char c : bytes) {
    digest ^= static_cast<unsigned char>(c);
    digest *= 1099511628211ull;
  }
  return digest;
}

}  // namespace kvl::dos
