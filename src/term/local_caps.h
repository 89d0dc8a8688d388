// What the local terminal sends for each screen operation, made from its
// terminfo capabilities, and the key sequences it knows. Kept apart from the
// terminal itself so that it can be built from given capability strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "term/key_decoder.h"

namespace kvl {

class LocalCaps {
 public:
  // From the terminfo entry set up for the terminal (setupterm done).
  static LocalCaps FromTerminfo();

  // Capability strings as terminfo holds them (parameters and padding not
  // yet expanded); empty when the terminal lacks one.
  struct Strings {
    std::string cup, clear, el, setaf, setab, setf, setb, bold, sgr0, op;
    int colors = 0;
    std::vector<KeyMapping> keys;  // the terminal's own key sequences
  };
  static LocalCaps FromStrings(const Strings& strings);

  // A full screen needs the cursor placed, the screen cleared and a line
  // cleared to its end; a terminal without one of these (TERM=dumb) would
  // show the screen as one garbled stream of text.
  bool DrawsFullScreen() const { return !cup_.empty() && !clear_.empty() && !el_.empty(); }

  std::string GotoXY(int col, int row) const;
  std::string ClearScreen() const { return clear_; }
  std::string ClearEol() const { return el_; }
  // The PC colour pair: all attributes off, then bright foregrounds as the
  // 16-colour form when the terminal has 16 colours, otherwise as bold; the
  // PC colour order goes to the ANSI order of setaf/setab (setf/setb take the
  // PC order themselves).
  std::string Colors(uint8_t fg, uint8_t bg) const;
  // Back to the terminal's own colours and attributes.
  std::string Reset() const { return sgr0_ + op_; }
  // The built-in forms plus the terminal's own key sequences.
  KeyDecoder Decoder() const;

 private:
  std::string cup_, clear_, el_, setaf_, setab_, setf_, setb_, bold_, sgr0_, op_;
  int colors_ = 0;
  std::vector<KeyMapping> keys_;
};

}  // namespace kvl
