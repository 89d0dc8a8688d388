// Fuzz target: the bytes a remote caller's link carries, through the telnet
// filter and the remote terminal's key table, as a CP437 caller's keys and
// as a UTF-8 caller's (each UTF-8 character one key).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/key_stream.h"
#include "term/key_decoder.h"

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const KeyDecoder decoder(RemoteKeyTable());
  static const KeyDecoder utf8Decoder = [] {
    KeyDecoder utf8(RemoteKeyTable());
    utf8.DecodeUtf8Characters(true);
    return utf8;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::CheckKeyStream(decoder, LinkBytes::TelnetFiltered, bytes);
  fuzz::CheckKeyStream(utf8Decoder, LinkBytes::TelnetFiltered, bytes);
  return 0;
}
