// Fuzz target: the bytes a remote caller's link carries, through the telnet
// filter and the remote terminal's key table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/key_stream.h"
#include "term/key_decoder.h"

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const KeyDecoder decoder(RemoteKeyTable());
  fuzz::CheckKeyStream(decoder, LinkBytes::TelnetFiltered, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
