// Screen operations and key sequences of the local terminal.
#include "term/local_caps.h"

#include "term/ansi_codes.h"
#include "term/terminfo_calls.h"

namespace kvl {
namespace {

std::string StripPadding(const std::string& text);

std::string Param(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  const TerminfoCalls* terminfo = LoadedTerminfo();
  if (terminfo == nullptr) return {};
  char* out = terminfo->tiparm(capability.c_str(), a, b);
  return out == nullptr ? std::string() : StripPadding(out);
}

// The capability string, or empty when the terminal has none.
std::string CapabilityOf(const TerminfoCalls& terminfo, const char* name) {
  char* value = terminfo.tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// Padding ("$<5>", "$<2*/>") only ever mattered to slow serial terminals;
// it is left out.
std::string StripPadding(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      std::size_t close = text.find('>', i + 2);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

LocalCaps LocalCaps::FromTerminfo() {
  Strings s;
  const TerminfoCalls* terminfo = LoadedTerminfo();
  // Without the library no terminal was set up: nothing is known of it.
  if (terminfo == nullptr) return FromStrings(s);
  const auto Cap = [terminfo](const char* name) { return CapabilityOf(*terminfo, name); };
  s.cup = Cap("cup");
  s.clear = Cap("clear");
  s.el = Cap("el");
  s.setaf = Cap("setaf");
  s.setab = Cap("setab");
  s.setf = Cap("setf");
  s.setb = Cap("setb");
  s.bold = Cap("bold");
  s.sgr0 = Cap("sgr0");
  s.op = Cap("op");
  s.colors = terminfo->tigetnum("colors");
  if (s.colors < 0) s.colors = 0;
  static const struct {
    const char* name;
    uint8_t scan;
  } kKeyCaps[] = {
      {"kcuu1", scan::kUp},       {"kcud1", scan::kDown},      {"kcub1", scan::kLeft},
      {"kcuf1", scan::kRight},    {"khome", scan::kHome},      {"kend", scan::kEnd},
      {"kpp", scan::kPgUp},       {"knp", scan::kPgDn},        {"kich1", scan::kIns},
      {"kdch1", scan::kDel},      {"kf1", scan::kF1},          {"kf2", scan::kF2},
      {"kf3", scan::kF3},         {"kf4", scan::kF4},          {"kf5", scan::kF5},
      {"kf6", scan::kF6},         {"kLFT5", scan::kCtrlLeft},  {"kRIT5", scan::kCtrlRight},
  };
  for (const auto& key : kKeyCaps) {
    std::string bytes = Cap(key.name);
    // Only real sequences: a key that sends a single control byte is that
    // byte's key already.
    if (bytes.size() >= 2 && bytes[0] == '\x1b') s.keys.push_back({bytes, PcKey(key.scan)});
  }
  std::string backspace = Cap("kbs");
  if (backspace.size() == 1 && backspace[0] != '\b') s.keys.push_back({backspace, std::string{'\b'}});
  return FromStrings(s);
}

LocalCaps LocalCaps::FromStrings(const Strings& s) {
  LocalCaps caps;
  caps.cup_ = s.cup;
  caps.clear_ = StripPadding(s.clear);
  caps.el_ = StripPadding(s.el);
  caps.setaf_ = s.setaf;
  caps.setab_ = s.setab;
  caps.setf_ = s.setf;
  caps.setb_ = s.setb;
  caps.bold_ = StripPadding(s.bold);
  caps.sgr0_ = StripPadding(s.sgr0);
  caps.op_ = StripPadding(s.op);
  caps.colors_ = s.colors;
  caps.keys_ = s.keys;
  return caps;
}

std::string LocalCaps::GotoXY(int col, int row) const { return Param(cup_, row - 1, col - 1); }

std::string LocalCaps::Colors(uint8_t fg, uint8_t bg) const {
  if (fg == kTerminalDefaultColor) return Reset();
  std::string out = sgr0_;
  if (colors_ < 8) {
    // A terminal without colours shows the bright foregrounds as bold.
    if ((fg & 15) >= 8) out += bold_;
    return out;
  }
  const bool sixteen = colors_ >= 16;
  const int pcFg = fg & 15;
  // A background of 8..15 is the bright form of 0..7 where the terminal has
  // it; other values keep their low three bits, as the PC screen did.
  const int pcBg = bg & 15;
  const bool brightFg = pcFg >= 8;
  const bool brightBg = pcBg >= 8 && sixteen;
  if (brightFg && !sixteen) out += bold_;
  if (!setaf_.empty()) {
    int ansi = PcToAnsiColor(pcFg & 7) + (brightFg && sixteen ? 8 : 0);
    out += Param(setaf_, ansi);
  } else if (!setf_.empty()) {
    out += Param(setf_, (pcFg & 7) + (brightFg && sixteen ? 8 : 0));
  }
  if (!setab_.empty()) {
    out += Param(setab_, PcToAnsiColor(pcBg & 7) + (brightBg ? 8 : 0));
  } else if (!setb_.empty()) {
    out += Param(setb_, (pcBg & 7) + (brightBg ? 8 : 0));
  }
  return out;
}

KeyDecoder LocalCaps::Decoder() const {
  KeyDecoder decoder(LocalKeyTable());
  for (const KeyMapping& key : keys_) decoder.Add(key.bytes, key.keys);
  return decoder;
}

}  // namespace kvl
