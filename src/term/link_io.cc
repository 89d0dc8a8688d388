// Buffered link output and polled, decoded key input.
#include "term/link_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "term/terminal.h"
#include "term/tty_mode.h"

namespace kvl {
namespace {

constexpr std::size_t kOutputBufferLimit = 8192;

}  // namespace

void LinkState::Lose() {
  if (gone) return;
  gone = true;
  ReportCallerGone();
}

void OutputChannel::Append(std::string_view bytes) {
  if (link_.gone) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kOutputBufferLimit) Flush();
}

void OutputChannel::Flush() {
  if (!link_.gone && HangupSeen()) link_.Lose();
  if (link_.gone) {
    buffer_.clear();
    return;
  }
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (HangupSeen()) break;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waitFor[2] = {{fd_, POLLOUT, 0}, {HangupWatchFd(), POLLIN, 0}};
      poll(waitFor, waitFor[1].fd >= 0 ? 2 : 1, -1);
      if (HangupSeen()) break;
    } else {
      break;  // EPIPE, EIO, a closed descriptor: the caller is gone
    }
  }
  bool complete = done == buffer_.size();
  buffer_.clear();
  if (!complete) link_.Lose();
}

KeySource::KeySource(int fd, KeyDecoder decoder, LinkBytes bytes, int escWaitMs, int keyWaitFd,
                     LinkState& link, OutputChannel& output)
    : fd_(fd),
      decoder_(std::move(decoder)),
      bytes_(bytes),
      escWaitMs_(escWaitMs),
      keyWaitFd_(keyWaitFd),
      link_(link),
      output_(output) {
  HangupWatchFd();
}

uint8_t KeySource::GetKey() {
  // What was written goes out before any key is taken, typed ahead or not.
  output_.Flush();
  for (;;) {
    if (!keys_.empty()) {
      uint8_t key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (link_.gone) return 27;
    DecodePending(endOfInput_);
    if (!keys_.empty()) continue;
    if (endOfInput_) {
      link_.Lose();
      continue;
    }
    if (pending_.empty()) {
      SignalKeyWait();
      ReadInput(-1);
    } else {
      // An unfinished sequence: wait what is left of its time, then let it
      // go byte for byte.
      int remaining = RemainingEscWaitMs();
      if (remaining <= 0 || ReadInput(remaining) == Wait::Timeout) DecodePending(true);
    }
  }
}

bool KeySource::KeyWaiting() {
  output_.Flush();
  if (!keys_.empty()) return true;
  if (link_.gone) return false;
  ReadInput(0);
  DecodePending(endOfInput_);
  if (keys_.empty() && !pending_.empty() && RemainingEscWaitMs() <= 0) DecodePending(true);
  if (!keys_.empty()) return true;
  // The start of a sequence is a key typed; GetKey gives it within the wait.
  if (!pending_.empty()) return !link_.gone;
  if (endOfInput_) link_.Lose();
  return false;
}

KeySource::Wait KeySource::ReadInput(int timeoutMs) {
  const int hangupFd = HangupWatchFd();
  for (;;) {
    if (HangupSeen()) {
      link_.Lose();
      return Wait::Gone;
    }
    pollfd waitFor[3] = {{fd_, POLLIN, 0}, {hangupFd, POLLIN, 0}, {resizeFd_, POLLIN, 0}};
    int ready = poll(waitFor, 3, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      endOfInput_ = true;
      return Wait::Gone;
    }
    if (ready == 0) return Wait::Timeout;
    if (waitFor[2].revents & POLLIN) {
      // A resize: every signal so far counts once, as one request to draw.
      char drained[64];
      while (read(resizeFd_, drained, sizeof drained) > 0) {
      }
      keys_.push_back(kRedrawKey);
      return Wait::Data;
    }
    if (waitFor[0].revents == 0) continue;  // the hang-up pipe: seen above
    if (waitFor[0].revents & POLLNVAL) {
      endOfInput_ = true;
      return Wait::Gone;
    }
    char buffer[kLinkReadSize];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      // A read that held only telnet commands adds nothing; the key wait
      // then goes on as before.
      const bool wasEmpty = pending_.empty();
      const std::string_view read(buffer, static_cast<std::size_t>(n));
      if (bytes_ == LinkBytes::TelnetFiltered) {
        telnet_.Pass(read, pending_);
      } else {
        pending_.append(read);
      }
      if (wasEmpty && !pending_.empty()) pendingSince_ = Clock::now();
      return Wait::Data;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (timeoutMs == 0) return Wait::Timeout;
      continue;
    }
    // End of input or a read error on the link.
    endOfInput_ = true;
    return Wait::Gone;
  }
}

void KeySource::DecodePending(bool forceHead) {
  std::string decoded;
  bool force = forceHead;
  std::size_t head = 0;
  while (head < pending_.size()) {
    std::string_view rest(pending_.data() + head, pending_.size() - head);
    std::size_t used = decoder_.Decode(rest, force || endOfInput_, decoded);
    if (used == 0) break;
    head += used;
    if (force) {
      // What follows a sequence that timed out gets its own time.
      force = false;
      pendingSince_ = Clock::now();
    }
  }
  pending_.erase(0, head);
  for (char c : decoded) keys_.push_back(static_cast<uint8_t>(c));
}

int KeySource::RemainingEscWaitMs() const {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pendingSince_);
  return escWaitMs_ - static_cast<int>(elapsed.count());
}

void KeySource::SignalKeyWait() {
  if (keyWaitFd_ < 0) return;
  ssize_t ignored = write(keyWaitFd_, "w", 1);
  (void)ignored;
}

int KeyWaitFdFromEnvironment() {
  const char* text = std::getenv("KVL_KEYWAIT_FD");
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 1 << 20) return -1;
  int flags = fcntl(static_cast<int>(fd), F_GETFL);
  if (flags < 0) return -1;
  fcntl(static_cast<int>(fd), F_SETFL, flags | O_NONBLOCK);
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
}

}  // namespace kvl
