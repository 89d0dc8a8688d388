// What a remote caller's link carries besides keys: the commands of a telnet
// client (when the door is handed a raw socket with no telnet server in
// front) and the second half of a telnet client's Enter (CR NUL, or CR LF in
// line mode). The filter
// takes them out of the byte stream before the keys are decoded. It is given
// the link's bytes one read at a time: a telnet command cut between two reads
// is handled as though it had come whole, and the NUL of an Enter is known by
// the read it arrives in (see Pass).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvl {

class TelnetFilter {
 public:
  // Appends to `out` what of `bytes`, one read from the link, are keys. A
  // client sends its Enter (CR NUL or CR LF) in one write: a NUL or LF in the
  // same read as the CR right before it is the Enter's, whatever follows it,
  // and so is one that is the whole of the next read (an Enter split by the
  // network). A NUL that starts a later read with a byte behind it is the
  // start of a PC key pair, a doorway-mode terminal's key; a lone LF is the
  // key 10. A subnegotiation ends at IAC SE or after 4 KiB.
  void Pass(std::string_view bytes, std::string& out);

 private:
  enum class State : uint8_t {
    Data,        // ordinary bytes
    Command,     // after IAC
    Option,      // after IAC WILL, WONT, DO or DONT
    Sub,         // inside IAC SB ... IAC SE
    SubCommand,  // after an IAC inside a subnegotiation
  };
  // Appends to `read` the data bytes of `bytes` (telnet commands taken out).
  void TakeCommands(std::string_view bytes, std::string& read);
  // Appends the keys of one read's data bytes to `out`.
  void DropEnterEnds(std::string_view read, std::string& out);

  State state_ = State::Data;
  bool readEndedInCr_ = false;  // the last data byte of the last read was CR
  std::size_t subLength_ = 0;    // bytes of the subnegotiation so far
};

}  // namespace kvl
