// What a remote caller's link carries besides keys: the commands of a telnet
// client (when the door is handed a raw socket with no telnet server in
// front) and the NUL of a telnet client's Enter (CR NUL). The filter takes
// them out of the byte stream before the keys are decoded; it keeps its place
// between reads, so that a command or a CR NUL cut between two reads is
// handled as though it had come whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvl {

class TelnetFilter {
 public:
  // Appends to `out` what of `bytes` are keys.
  void Pass(std::string_view bytes, std::string& out);

 private:
  enum class State : uint8_t {
    Data,        // ordinary bytes
    Command,     // after IAC
    Option,      // after IAC WILL, WONT, DO or DONT
    Sub,         // inside IAC SB ... IAC SE
    SubCommand,  // after an IAC inside a subnegotiation
  };
  void Deliver(char byte, std::string& out);

  State state_ = State::Data;
  bool afterCr_ = false;  // the last byte delivered was CR
};

}  // namespace kvl
