// What the two key-decoder fuzz targets share: bytes typed at a terminal go
// through the key source that both terminals read keys with, on a pipe, and
// come out as the keys a decode of all the bytes at once gives (after the
// telnet filter, for a remote caller's link).
#pragma once

#include <string_view>

#include "term/key_decoder.h"
#include "term/link_io.h"

namespace kvl::fuzz {

// The longest input the check takes (it must fit in a pipe); longer inputs
// are skipped.
inline constexpr std::size_t kMaxTypedBytes = 60000;

// Feeds `typed` through a KeySource (reads of up to 4096 bytes, so that
// sequences and telnet commands break across reads; KeyWaiting inside
// extended keys) and checks the keys against `decoder` on the whole input,
// filtered as `bytes` says.
void CheckKeyStream(const KeyDecoder& decoder, LinkBytes bytes, std::string_view typed);

}  // namespace kvl::fuzz
