// Typed bytes through a key source on a pipe.
#include "fuzz/key_stream.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_tree.h"
#include "term/telnet_filter.h"
#include "term/terminal.h"

namespace kvl::fuzz {
namespace {

// Long enough that a sequence cut by a read never times out while the rest
// is already in the pipe, however slow a sanitized build runs.
constexpr int kEscWaitMs = 60000;

// The keys of the whole input: every sequence whole, an unfinished one at
// the end byte for byte.
std::string DecodeAtOnce(const KeyDecoder& decoder, std::string_view typed) {
  std::string keys;
  while (!typed.empty()) {
    const std::size_t used = decoder.Decode(typed, /*final=*/true, keys);
    Check(used >= 1 && used <= typed.size(), "a final decode takes at least one byte and no more than given");
    typed.remove_prefix(used);
  }
  return keys;
}

int PipeHolding(std::string_view typed) {
  int fds[2];
  Check(pipe2(fds, O_CLOEXEC) == 0, "a pipe for the keys");
  if (fcntl(fds[1], F_GETPIPE_SZ) < static_cast<int>(typed.size())) {
    fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(kMaxTypedBytes + 4096));
  }
  std::size_t done = 0;
  while (done < typed.size()) {
    const ssize_t n = write(fds[1], typed.data() + done, typed.size() - done);
    Check(n > 0, "the keys fit in the pipe");
    done += static_cast<std::size_t>(n);
  }
  close(fds[1]);
  return fds[0];
}

}  // namespace

void CheckKeyStream(const KeyDecoder& decoder, LinkBytes bytes, std::string_view typed) {
  if (typed.size() > kMaxTypedBytes) return;
  std::string keyBytes(typed);
  if (bytes == LinkBytes::TelnetFiltered) {
    // The filter knows a telnet Enter by the read it comes in: the reads
    // here are the ones the key source makes of the full pipe.
    keyBytes.clear();
    TelnetFilter filter;
    for (std::size_t at = 0; at < typed.size(); at += kLinkReadSize) {
      filter.Pass(typed.substr(at, kLinkReadSize), keyBytes);
    }
  }
  const std::string expected = DecodeAtOnce(decoder, keyBytes);

  SetCallerGoneState(false);
  const int in = PipeHolding(typed);
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::string got;
  {
    LinkState link;
    OutputChannel output(out, link);
    KeySource source(in, decoder, bytes, kEscWaitMs, /*keyWaitFd=*/-1, link, output);
    // No key comes without a byte of its own (a sequence gives at most two
    // codes): more keys than twice the bytes would be a source that never
    // runs dry.
    for (std::size_t reads = 0; reads <= typed.size() * 2 + 1; ++reads) {
      // A look for a waiting key (here between the two halves of every
      // extended key) must not change the keys.
      if (!got.empty() && got.back() == '\0') source.KeyWaiting();
      const uint8_t key = source.GetKey();
      if (link.gone) break;
      got += static_cast<char>(key);
    }
    Check(link.gone, "the end of the input is the caller gone");
    Check(source.GetKey() == 27, "a gone caller's keys are Escape");
  }
  close(in);
  close(out);
  SetCallerGoneState(false);
  Check(got == expected, "the keys do not depend on how the bytes arrive");
}

}  // namespace kvl::fuzz
