// Key sequence tables and the decoder that matches them.
#include "term/key_decoder.h"

#include <algorithm>
#include <utility>

namespace kvl {
namespace {

constexpr char kEsc = '\x1b';

std::string Csi(std::string_view tail) { return std::string{kEsc, '['} + std::string(tail); }
std::string Ss3(char final) { return std::string{kEsc, 'O', final}; }

}  // namespace

std::string PcKey(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

KeyDecoder::KeyDecoder(std::vector<KeyMapping> table) {
  for (KeyMapping& mapping : table) Add(std::move(mapping.bytes), std::move(mapping.keys));
}

void KeyDecoder::Add(std::string bytes, std::string keys) {
  if (bytes.empty()) return;
  bool known = std::any_of(table_.begin(), table_.end(),
                           [&](const KeyMapping& m) { return m.bytes == bytes; });
  if (known) return;
  leads_.set(static_cast<unsigned char>(bytes[0]));
  table_.push_back({std::move(bytes), std::move(keys)});
}

std::size_t KeyDecoder::Decode(std::string_view pending, bool final, std::string& keys) const {
  if (pending.empty()) return 0;
  if (!leads_.test(static_cast<unsigned char>(pending.front()))) {
    keys += pending.front();
    return 1;
  }
  const KeyMapping* best = nullptr;
  bool mayGrow = false;
  for (const KeyMapping& mapping : table_) {
    std::string_view bytes = mapping.bytes;
    if (pending.starts_with(bytes)) {
      if (best == nullptr || bytes.size() > best->bytes.size()) best = &mapping;
    } else if (bytes.size() > pending.size() && bytes.starts_with(pending)) {
      mayGrow = true;
    }
  }
  if (mayGrow && !final) return 0;
  if (best != nullptr) {
    keys += best->keys;
    return best->bytes.size();
  }
  keys += pending.front();
  return 1;
}

std::vector<KeyMapping> RemoteKeyTable() {
  using namespace scan;
  return {
      {Csi("A"), PcKey(kUp)},     {Csi("B"), PcKey(kDown)},   {Csi("C"), PcKey(kRight)},
      {Csi("D"), PcKey(kLeft)},   {Csi("H"), PcKey(kHome)},   {Csi("F"), PcKey(kEnd)},
      {Csi("K"), PcKey(kEnd)},    {Csi("V"), PcKey(kPgUp)},   {Csi("U"), PcKey(kPgDn)},
      {Csi("@"), PcKey(kIns)},    {Csi("1~"), PcKey(kHome)},  {Csi("2~"), PcKey(kIns)},
      {Csi("3~"), PcKey(kDel)},   {Csi("4~"), PcKey(kEnd)},   {Csi("5~"), PcKey(kPgUp)},
      {Csi("6~"), PcKey(kPgDn)},  {Ss3('P'), PcKey(kF1)},     {Ss3('Q'), PcKey(kF2)},
      {Ss3('R'), PcKey(kF3)},     {Ss3('S'), PcKey(kF4)},     {Csi("11~"), PcKey(kF1)},
      {Csi("12~"), PcKey(kF2)},   {Csi("13~"), PcKey(kF3)},   {Csi("14~"), PcKey(kF4)},
      {Csi("15~"), PcKey(kF5)},   {Csi("17~"), PcKey(kF6)},   {Ss3('A'), PcKey(kUp)},
      {Ss3('B'), PcKey(kDown)},   {Ss3('C'), PcKey(kRight)},  {Ss3('D'), PcKey(kLeft)},
      {Ss3('H'), PcKey(kHome)},   {Ss3('F'), PcKey(kEnd)},
      // The Backspace key of most terminals.
      {std::string{'\x7f'}, std::string{'\b'}},
  };
}

std::vector<KeyMapping> LocalKeyTable() {
  using namespace scan;
  return {
      // Cursor keys, normal and application mode.
      {Csi("A"), PcKey(kUp)},        {Ss3('A'), PcKey(kUp)},
      {Csi("B"), PcKey(kDown)},      {Ss3('B'), PcKey(kDown)},
      {Csi("C"), PcKey(kRight)},     {Ss3('C'), PcKey(kRight)},
      {Csi("D"), PcKey(kLeft)},      {Ss3('D'), PcKey(kLeft)},
      // Home and End: xterm, Linux console and rxvt forms.
      {Csi("H"), PcKey(kHome)},      {Ss3('H'), PcKey(kHome)},
      {Csi("1~"), PcKey(kHome)},     {Csi("7~"), PcKey(kHome)},
      {Csi("F"), PcKey(kEnd)},       {Ss3('F'), PcKey(kEnd)},
      {Csi("4~"), PcKey(kEnd)},      {Csi("8~"), PcKey(kEnd)},
      {Csi("2~"), PcKey(kIns)},      {Csi("3~"), PcKey(kDel)},
      {Csi("5~"), PcKey(kPgUp)},     {Csi("6~"), PcKey(kPgDn)},
      // F1 to F6: xterm, old xterm and rxvt, Linux console.
      {Ss3('P'), PcKey(kF1)},        {Ss3('Q'), PcKey(kF2)},
      {Ss3('R'), PcKey(kF3)},        {Ss3('S'), PcKey(kF4)},
      {Csi("11~"), PcKey(kF1)},      {Csi("12~"), PcKey(kF2)},
      {Csi("13~"), PcKey(kF3)},      {Csi("14~"), PcKey(kF4)},
      {Csi("15~"), PcKey(kF5)},      {Csi("17~"), PcKey(kF6)},
      {Csi("[A"), PcKey(kF1)},       {Csi("[B"), PcKey(kF2)},
      {Csi("[C"), PcKey(kF3)},       {Csi("[D"), PcKey(kF4)},
      {Csi("[E"), PcKey(kF5)},
      // Ctrl-Left and Ctrl-Right: xterm, old xterm, rxvt.
      {Csi("1;5D"), PcKey(kCtrlLeft)}, {Csi("5D"), PcKey(kCtrlLeft)},
      {Ss3('d'), PcKey(kCtrlLeft)},
      {Csi("1;5C"), PcKey(kCtrlRight)}, {Csi("5C"), PcKey(kCtrlRight)},
      {Ss3('c'), PcKey(kCtrlRight)},
      // Alt-N and Alt-P arrive as ESC and the letter.
      {std::string{kEsc, 'n'}, PcKey(kAltN)}, {std::string{kEsc, 'p'}, PcKey(kAltP)},
      // The Backspace key of most terminals.
      {std::string{'\x7f'}, std::string{'\b'}},
  };
}

}  // namespace kvl
