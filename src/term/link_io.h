// The two halves of a terminal link, shared by the remote and the local
// terminal: buffered output to a descriptor, and keys read from one with
// poll() and decoded into PC key codes. Both report a broken link to the
// caller-gone machinery once and then go quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "term/key_decoder.h"
#include "term/telnet_filter.h"

namespace kvl {

// The state both halves of one link share.
struct LinkState {
  bool gone = false;
  // Marks the link gone and reports it (once).
  void Lose();
};

class OutputChannel {
 public:
  OutputChannel(int fd, LinkState& link) : fd_(fd), link_(link) {}
  // Gathers bytes; a full buffer goes out at once.
  void Append(std::string_view bytes);
  // Puts everything gathered on the wire. A failed write (EPIPE, EIO ...)
  // loses the link; from then on output is dropped.
  void Flush();

 private:
  int fd_;
  LinkState& link_;
  std::string buffer_;
};

// What the bytes read go through before they are decoded: nothing (the local
// terminal), or the telnet filter (a remote caller's link).
enum class LinkBytes { AsRead, TelnetFiltered };

// The most bytes one read from a link takes.
inline constexpr std::size_t kLinkReadSize = 4096;

class KeySource {
 public:
  // escWaitMs: how long after its ESC a key sequence may take to complete.
  // keyWaitFd: a descriptor that gets one byte each time a key wait is about
  // to block (-1: none).
  KeySource(int fd, KeyDecoder decoder, LinkBytes bytes, int escWaitMs, int keyWaitFd, LinkState& link,
            OutputChannel& output);

  // Waits for a key, blocked in poll(); Escape (27) once the link is gone.
  uint8_t GetKey();
  // From now on a resize of the terminal (fd readable, ResizeWatchFd) comes
  // as the key kRedrawKey, so that the screen is drawn again.
  void WatchResizes(int fd) { resizeFd_ = fd; }
  // True when a key can be read without waiting; never blocks.
  bool KeyWaiting();
  // KeyDecoder::DecodeUtf8Characters for the bytes not yet decoded.
  void DecodeUtf8Characters(bool on) { decoder_.DecodeUtf8Characters(on); }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Wait { Data, Timeout, Gone };
  // Polls the link for up to timeoutMs (-1: without end) and reads what is
  // there.
  Wait ReadInput(int timeoutMs);
  // Moves every decodable key of pending_ to keys_; with forceHead the head
  // is decoded as though no more bytes could join it.
  void DecodePending(bool forceHead);
  int RemainingEscWaitMs() const;
  void SignalKeyWait();

  int fd_;
  KeyDecoder decoder_;
  LinkBytes bytes_;
  TelnetFilter telnet_;
  int escWaitMs_;
  int keyWaitFd_;
  int resizeFd_ = -1;
  LinkState& link_;
  OutputChannel& output_;
  std::deque<uint8_t> keys_;  // decoded, not yet taken (the push-back slot)
  std::string pending_;       // read, not yet decoded
  Clock::time_point pendingSince_{};
  bool endOfInput_ = false;
};

// The descriptor named by KVL_KEYWAIT_FD, made non-blocking and kept from
// child processes; -1 when the variable is not set.
int KeyWaitFdFromEnvironment();

}  // namespace kvl
