// Telnet commands and CR NUL taken out of a caller's byte stream.
#include "term/telnet_filter.h"

namespace kvl {
namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kWill = 251;  // WILL, WONT, DO, DONT: 251 to 254, each with an option byte
constexpr uint8_t kDont = 254;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;

}  // namespace

void TelnetFilter::Pass(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Command;
        } else {
          Deliver(c, out);
        }
        break;
      case State::Command:
        if (b == kIac) {
          state_ = State::Data;
          Deliver(c, out);  // IAC IAC: the byte 255 itself
        } else if (b >= kWill && b <= kDont) {
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, IP, AYT, GA and the rest: two bytes
        }
        break;
      case State::Option:
        state_ = State::Data;
        break;
      case State::Sub:
        if (b == kIac) state_ = State::SubCommand;
        break;
      case State::SubCommand:
        // IAC IAC inside is a 255 of the subnegotiation's data.
        state_ = b == kSe ? State::Data : State::Sub;
        break;
    }
  }
}

// A NUL right after a CR is the second half of a telnet Enter, whatever
// follows it; any other NUL is a key (the start of a PC key pair).
void TelnetFilter::Deliver(char byte, std::string& out) {
  if (afterCr_ && byte == '\0') {
    afterCr_ = false;
    return;
  }
  afterCr_ = byte == '\r';
  out += byte;
}

}  // namespace kvl
