// Key sequence tables and the decoder that matches them.
#include "term/key_decoder.h"

#include <algorithm>
#include <utility>

#include "term/cp437.h"

namespace kvl {
namespace {

// Matches the head of the input against a table of byte sequences and, where the table has no
// answer, measures the sequence by its shape. Add fills the table and the set of lead bytes
// together; Decode relies on both, takes one key or sequence per call and leaves it to its caller
// to drop the bytes used and call again. The decoder keeps no input between calls, so an
// unfinished head must be passed in again with more bytes behind it, or with final set. The two
// functions at the end supply the tables for remote and local terminals.
constexpr char kEsc = '\x1b';

std::string Csi(std::string_view tail) { return std::string{kEsc, '['} + std::string(tail); }
std::string Ss3(char final) { return std::string{kEsc, 'O', final}; }

// Bytes from 128 up fail all three range tests, whether char is signed (they are negative) or
// unsigned (they lie above 0x7e).
bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3f; }     // 0-9 : ; < = > ?
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2f; }  // blank ! " # ... /
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7e; }         // @ A-Z [ \ ] ^ _ ` a-z { | } ~
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The shape of a control sequence at the head of the input.
struct Shape {
  // None means that the ESC starts no sequence and may stand as a key of its own.
  enum Kind { None, Unfinished, Complete } kind = None;
  std::size_t length = 0;  // of a complete sequence
};

// Measures the control sequence that starts the input with ESC: ESC [,
// parameter bytes, intermediate bytes and a final byte; ESC O and one final
// byte; and the Linux console's ESC [ [ and one byte. ESC followed by
// anything else starts no sequence.
Shape MeasureSequence(std::string_view in) {
  // A lone ESC may be the Escape key or the start of a sequence; only the final flag of Decode
  // settles which.
  if (in.size() < 2) return {Shape::Unfinished};
  if (in[1] == 'O') {
    if (in.size() < 3) return {Shape::Unfinished};
    return IsFinalByte(in[2]) ? Shape{Shape::Complete, 3} : Shape{};
  }
  if (in[1] != '[') return {};
  if (in.size() > 2 && in[2] == '[') {
    if (in.size() < 4) return {Shape::Unfinished};
    // When the fourth byte cannot end the sequence, only the first three are used up, and that
    // byte is decoded afresh.
    return IsFinalByte(in[3]) ? Shape{Shape::Complete, 4} : Shape{Shape::Complete, 3};
  }
  std::size_t i = 2;
  while (i < in.size() && IsParameterByte(in[i])) ++i;
  while (i < in.size() && IsIntermediateByte(in[i])) ++i;
  if (i == in.size()) return {Shape::Unfinished};
  // A byte out of place gives None: in ESC [ 1 ESC, unless the table matches, the first ESC goes
  // out alone and "[" and "1" follow as ordinary keys.
  return IsFinalByte(in[i]) ? Shape{Shape::Complete, i + 1} : Shape{};
}

// Terminal answers that are strings: OSC, DCS, APC, PM and SOS, by their
// 7-bit (ESC and a letter) or 8-bit introducer, to ST (ESC \ or 0x9c) or BEL.
// A string that has not ended within this many bytes, introducer included,
// ends there.
constexpr std::size_t kMaxStringBytes = 4096;
constexpr char kBel = '\x07';
constexpr char kSt = '\x9c';

// The length of the string introducer at the head of the input: 2, 1, or 0
// when none is there (or the head is an ESC whose next byte is still to come).
std::size_t StringIntroducer(std::string_view in) {
  switch (static_cast<uint8_t>(in[0])) {
    case 0x9d: case 0x90: case 0x9f: case 0x9e: case 0x98:
      return 1;
    case 0x1b:
      if (in.size() < 2) return 0;
      switch (in[1]) {
        case ']': case 'P': case '_': case '^': case 'X':
          return 2;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// Measures the string that starts the input after its introducer. The 8-bit
// ST ends only a string with an 8-bit introducer: in a 7-bit one it may be a
// byte of a UTF-8 character.
Shape MeasureString(std::string_view in, std::size_t introducer) {
  const std::size_t limit = std::min(in.size(), kMaxStringBytes);
  for (std::size_t i = introducer; i < limit; ++i) {
    if (in[i] == kBel || (in[i] == kSt && introducer == 1)) return {Shape::Complete, i + 1};
    if (in[i] == kEsc && i + 1 < in.size() && in[i + 1] == '\\') return {Shape::Complete, i + 2};
  }
  if (in.size() >= kMaxStringBytes) return {Shape::Complete, kMaxStringBytes};
  return {Shape::Unfinished};
}

bool IsContinuation(char c) { return (static_cast<uint8_t>(c) & 0xc0) == 0x80; }

// How many bytes at the head of the input form one UTF-8 character (its
// bytes go out as keys, together, so that none of them is taken for a C1
// code); 1 when they do not, 0 when more bytes may still complete it.
std::size_t Utf8Character(std::string_view in, bool final) {
  const std::size_t length = Utf8LengthOfLead(static_cast<uint8_t>(in[0]));
  std::size_t i = 1;
  while (i < length && i < in.size() && IsContinuation(in[i])) ++i;
  if (i == length) return length;
  if (i == in.size() && !final) return 0;
  return 1;
}

}  // namespace

// The braces build the string from two characters; a plain C string would end at the leading 0.
std::string PcKey(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

KeyDecoder::KeyDecoder(std::vector<KeyMapping> table) {
  for (KeyMapping& mapping : table) Add(std::move(mapping.bytes), std::move(mapping.keys));
}

void KeyDecoder::Add(std::string bytes, std::string keys) {
  // An empty sequence would match every input and use up no bytes.
  if (bytes.empty()) return;
  if (Find(bytes) != nullptr) return;
  // Must be set for each entry, or Decode would pass the first byte through as a plain key without
  // searching the table.
  leads_.set(static_cast<unsigned char>(bytes[0]));
  table_.push_back({std::move(bytes), std::move(keys)});
}

const KeyMapping* KeyDecoder::Find(std::string_view bytes) const {
  auto found = std::find_if(table_.begin(), table_.end(), [&](const KeyMapping& m) { return m.bytes == bytes; });
  // Points into table_, so a later Add may leave it dangling.
  return found != table_.end() ? &*found : nullptr;
}

std::string KeyDecoder::UnmodifiedKeys(std::string_view sequence) const {
  if (sequence.size() < 3 || sequence[1] != '[') return {};
  const char final = sequence.back();
  // Cuts ESC [ in front and the final byte behind: ESC [ 3 ; 5 ~ leaves "3;5", whose key part
  // finds ESC [ 3 ~, the Del key.
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  const std::size_t semicolon = parameters.find(';');
  if (semicolon == std::string_view::npos) return {};
  const std::string_view key = parameters.substr(0, semicolon);
  const std::string_view modifier = parameters.substr(semicolon + 1);
  // A second semicolon ends up in the modifier and fails the digit test, so longer parameter lists
  // give no key.
  if (!IsDigits(key) || !IsDigits(modifier)) return {};
  const KeyMapping* plain = nullptr;
  if (final == '~') {
    plain = Find(Csi(std::string(key) + "~"));
  } else if (key == "1" && final >= 'A' && final <= 'Z') {
    plain = Find(Csi(std::string(1, final)));
    // Some keys are listed only in the ESC O form: ESC [ 1 ; 2 P finds no ESC [ P and gets F1 from
    // ESC O P.
    if (plain == nullptr) plain = Find(Ss3(final));
  }
  return plain != nullptr ? plain->keys : std::string();
}

std::size_t KeyDecoder::Decode(std::string_view pending, bool final, std::string& keys) const {
  if (pending.empty()) return 0;
  const char head = pending.front();
  if (head == '\0') {
    // A PC key pair the caller sends itself: its scan code is never the start
    // of anything.
    if (pending.size() >= 2) {
      keys.append(pending.substr(0, 2));
      return 2;
    }
    if (!final) return 0;
  }
  if (const std::size_t introducer = StringIntroducer(pending); introducer > 0) {
    const Shape string = MeasureString(pending, introducer);
    if (string.kind == Shape::Complete) return string.length;
    return final ? pending.size() : 0;
  }
  if (const std::size_t length = Utf8LengthOfLead(static_cast<uint8_t>(head)); length > 0) {
    const std::size_t character = Utf8Character(pending, final);
    if (!utf8Characters_) {
      keys.append(pending.substr(0, character));
    } else if (character == length) {
      const int byte = Cp437OfCodepoint(CodepointOfUtf8(pending.substr(0, length)));
      keys += byte >= 0 ? std::string(1, static_cast<char>(byte)) : PcKey(scan::kNotCp437);
    } else if (character == 1) {
      keys += PcKey(scan::kNotCp437);  // a lead without its continuation
    }
    return character;
  }
  if (utf8Characters_ && static_cast<uint8_t>(head) >= 128) {
    keys += PcKey(scan::kNotCp437);  // a byte that starts no UTF-8 character
    return 1;
  }
  if (head != kEsc && !leads_.test(static_cast<unsigned char>(head))) {
    keys += head;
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
  if (head == kEsc) {
    const Shape shape = MeasureSequence(pending);
    if (shape.kind == Shape::Unfinished && !final) return 0;
    if (shape.kind == Shape::Complete && (best == nullptr || best->bytes.size() < shape.length)) {
      keys += UnmodifiedKeys(pending.substr(0, shape.length));
      return shape.length;
    }
  }
  if (best != nullptr) {
    keys += best->keys;
    return best->bytes.size();
  }
  keys += head;
  return 1;
}

std::vector<KeyMapping> RemoteKeyTable() {
  using namespace scan;
  // The Ctrl-Left and Ctrl-Right forms have to be listed in full, or UnmodifiedKeys would reduce
  // ESC [ 1 ; 5 D to plain Left.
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
      {Csi("1;5D"), PcKey(kCtrlLeft)}, {Csi("1;5C"), PcKey(kCtrlRight)},
      // The Backspace key of most terminals.
      {std::string{'\x7f'}, std::string{'\b'}},
  };
}

std::vector<KeyMapping> LocalKeyTable() {
  using namespace scan;
  // ESC n and ESC p have no control sequence shape, so the table alone recognises them. Escape
  // followed by n before its wait runs out therefore reads as Alt-N.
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
