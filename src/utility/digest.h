// A digest of bytes, to recognise a file's text later without keeping it: a
// catalogue as it was when loaded, or as it was written. It is the CRC-64 of
// the bytes (the reflected ECMA-182 polynomial, register kept without the
// final inversion), a state that bytes are added to in pieces of any size:
// adding a text in two pieces gives what adding it whole gives. Eight bytes
// are taken at a time (slicing by eight), so that reading and writing a
// catalogue of megabytes spend little on it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kvl {

inline constexpr uint64_t kDigestStart = ~0ull;

namespace detail {

using DigestTables = std::array<std::array<uint64_t, 256>, 8>;

constexpr DigestTables MakeDigestTables() {
  constexpr uint64_t kPolynomial = 0xC96C5795D7870F42ull;
  DigestTables tables{};
  for (uint64_t byte = 0; byte < 256; ++byte) {
    uint64_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
    tables[0][byte] = crc;
  }
  for (std::size_t slice = 1; slice < 8; ++slice) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const uint64_t previous = tables[slice - 1][byte];
      tables[slice][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  return tables;
}

inline constexpr DigestTables kDigestTables = MakeDigestTables();

}  // namespace detail

inline uint64_t AddToDigest(uint64_t digest, std::string_view bytes) {
  const auto& t = detail::kDigestTables;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    word ^= digest;
    digest = t[7][word & 0xFF] ^ t[6][(word >> 8) & 0xFF] ^ t[5][(word >> 16) & 0xFF] ^ t[4][(word >> 24) & 0xFF] ^
             t[3][(word >> 32) & 0xFF] ^ t[2][(word >> 40) & 0xFF] ^ t[1][(word >> 48) & 0xFF] ^ t[0][word >> 56];
  }
  for (; left > 0; --left, ++p) digest = (digest >> 8) ^ t[0][(digest ^ *p) & 0xFF];
  return digest;
}

// The digest of a text that grows in pieces, kept with the digest of all of
// it but its last byte and that byte: a catalogue ending in Ctrl-Z is also
// recognised without it.
struct RunningDigest {
  uint64_t all = kDigestStart;
  uint64_t beforeLast = kDigestStart;
  int last = -1;  // the last byte added; -1 before any
  void Add(std::string_view bytes) {
    if (bytes.empty()) return;
    beforeLast = AddToDigest(all, bytes.substr(0, bytes.size() - 1));
    last = static_cast<unsigned char>(bytes.back());
    all = AddToDigest(beforeLast, bytes.substr(bytes.size() - 1));
  }
};

}  // namespace kvl
