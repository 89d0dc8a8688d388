// Telnet commands and the ends of telnet Enters (CR NUL, CR LF) taken out of a caller's byte stream.
#include "term/telnet_filter.h"

namespace kvl {
namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kWill = 251;  // WILL, WONT, DO, DONT: 251 to 254, each with an option byte
constexpr uint8_t kDont = 254;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;

// A subnegotiation, IAC SB included, that has not met its IAC SE within
// this many bytes is over: later input is keys again.
constexpr std::size_t kMaxSubnegotiation = 4096;

// The bytes a telnet client sends after the CR of its Enter: NUL, or LF in
// line mode (the NVT newline).
bool IsEnterEnd(char c) { return c == '\0' || c == '\n'; }

}  // namespace

void TelnetFilter::Pass(std::string_view bytes, std::string& out) {
  std::string read;
  TakeCommands(bytes, read);
  DropEnterEnds(read, out);
}

void TelnetFilter::TakeCommands(std::string_view bytes, std::string& read) {
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Command;
        } else {
          read += c;
        }
        break;
      case State::Command:
        if (b == kIac) {
          state_ = State::Data;
          read += c;  // IAC IAC: the byte 255 itself
        } else if (b >= kWill && b <= kDont) {
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
          subLength_ = 2;
        } else {
          state_ = State::Data;  // NOP, IP, AYT, GA and the rest: two bytes
        }
        break;
      case State::Option:
        state_ = State::Data;
        break;
      case State::Sub:
        if (b == kIac) state_ = State::SubCommand;
        if (++subLength_ >= kMaxSubnegotiation) state_ = State::Data;
        break;
      case State::SubCommand:
        // IAC IAC inside is a 255 of the subnegotiation's data.
        state_ = b == kSe ? State::Data : State::Sub;
        if (++subLength_ >= kMaxSubnegotiation) state_ = State::Data;
        break;
    }
  }
}

void TelnetFilter::DropEnterEnds(std::string_view read, std::string& out) {
  // A read of telnet commands only leaves the place as it was.
  if (read.empty()) return;
  const bool splitEnter = readEndedInCr_ && read.size() == 1 && IsEnterEnd(read[0]);
  readEndedInCr_ = read.back() == '\r';
  if (splitEnter) return;
  bool afterCr = false;
  for (char c : read) {
    if (afterCr && IsEnterEnd(c)) {
      afterCr = false;
      continue;
    }
    afterCr = c == '\r';
    out += c;
  }
}

}  // namespace kvl
