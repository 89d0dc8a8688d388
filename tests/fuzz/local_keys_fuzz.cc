// Fuzz target: the bytes the operator's own terminal sends, through the local
// terminal's key table with the keys of a terminfo entry added. The input
// starts with that entry's keys: a count byte, then per key a length byte,
// the bytes after the ESC that every such key starts with, and a scan code
// (a length of 0 makes a one-byte Backspace key of the next byte instead).
// The rest is what is typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/key_stream.h"
#include "term/key_decoder.h"
#include "term/local_caps.h"

using namespace kvl;

namespace {

constexpr std::size_t kMaxEntryKeys = 8;
constexpr std::size_t kMaxKeyLength = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  LocalCaps::Strings strings;
  if (!input.empty()) {
    std::size_t keys = static_cast<unsigned char>(input.front()) % (kMaxEntryKeys + 1);
    input.remove_prefix(1);
    while (keys-- > 0 && !input.empty()) {
      const std::size_t length = static_cast<unsigned char>(input.front()) % (kMaxKeyLength + 1);
      input.remove_prefix(1);
      if (length == 0) {
        // kbs: one byte that stands for Backspace.
        if (input.empty()) break;
        strings.keys.push_back({std::string(1, input[0]), std::string{'\b'}});
        input.remove_prefix(1);
        continue;
      }
      if (input.size() < length + 1) break;
      strings.keys.push_back(
          {"\x1b" + std::string(input.substr(0, length)), PcKey(static_cast<uint8_t>(input[length]))});
      input.remove_prefix(length + 1);
    }
  }
  fuzz::CheckKeyStream(LocalCaps::FromStrings(strings).Decoder(), LinkBytes::AsRead, input);
  return 0;
}
