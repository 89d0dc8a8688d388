// karvel.cfg: keyword table, value rules and the reading loop.
#include "records/config_file.h"

#include <array>
#include <string_view>

#include "platform/io_result.h"
#include "platform/text_file.h"

namespace kvl {
namespace {

// Turns keyword lines of the configuration text into settings, and explains why a line had no
// effect. ApplyLine does the work for both purposes: it matches the line against the keyword
// table, cuts out the value, stores it according to the keyword's kind and returns a verdict.
// ApplyConfigLine drops that verdict, while IgnoredConfigLineReason runs the same code on scratch
// settings and puts the verdict into words, so the two cannot disagree. Reading a file feeds its
// lines through this path in order, so a later line for the same keyword wins.
enum class ValueKind { Character, TrueFalse, Number };

// What a keyword sets. Colour keywords name a ColorRole and a side.
enum class Target {
  // A new switch needs a case in SwitchField, and a new limit needs one in both LimitOf and
  // LimitField. EscChar needs none, since ApplyLine stores it directly.
  EscChar, AdoptAll, Local, NoBak, ShowDate, EditInsert, Sysop, UseColor, WriteEof, LongNames,
  UseDiz, ListArchives, Utf8Callers,
  MaxDirEntries, MaxFbbsEntries, Delay1, Delay2, Foreground, Background, TempAreaCount,
};

struct Keyword {
  std::string_view text;
  ValueKind kind;
  Target target;
  ColorRole role = Normal;  // colour keywords only
};

// The keywords in the order they are tried: a line takes the first keyword it
// begins with.
constexpr std::array<Keyword, 34> kKeywords = {{
    {"ESC CHAR", ValueKind::Character, Target::EscChar},
    {"ADOPT ALL", ValueKind::TrueFalse, Target::AdoptAll},
    {"PC DOS", ValueKind::TrueFalse, Target::Local},
    {"NO BAK", ValueKind::TrueFalse, Target::NoBak},
    {"SHOW DATE", ValueKind::TrueFalse, Target::ShowDate},
    {"EDIT INS", ValueKind::TrueFalse, Target::EditInsert},
    {"SYSOP", ValueKind::TrueFalse, Target::Sysop},
    {"USE COLOR", ValueKind::TrueFalse, Target::UseColor},
    {"EOF CHAR", ValueKind::TrueFalse, Target::WriteEof},
    {"MAX DIR ENTRIES", ValueKind::Number, Target::MaxDirEntries},
    {"MAX FBBS ENTRIES", ValueKind::Number, Target::MaxFbbsEntries},
    {"DELAY1", ValueKind::Number, Target::Delay1},
    {"DELAY2", ValueKind::Number, Target::Delay2},
    {"NORM FG", ValueKind::Number, Target::Foreground, Normal},
    {"SPECIAL FG", ValueKind::Number, Target::Foreground, Special},
    {"BORDER FG", ValueKind::Number, Target::Foreground, Border},
    {"LNUM FG", ValueKind::Number, Target::Foreground, LineNumber},
    {"MRK LNUM FG", ValueKind::Number, Target::Foreground, MarkedLineNumber},
    {"SEL LNUM FG", ValueKind::Number, Target::Foreground, SelectedLineNumber},
    {"MRK SEL LNUM FG", ValueKind::Number, Target::Foreground, MarkedSelectedLineNumber},
    {"ERROR FG", ValueKind::Number, Target::Foreground, Error},
    {"NORM BG", ValueKind::Number, Target::Background, Normal},
    {"SPECIAL BG", ValueKind::Number, Target::Background, Special},
    {"BORDER BG", ValueKind::Number, Target::Background, Border},
    {"LNUM BG", ValueKind::Number, Target::Background, LineNumber},
    {"MRK LNUM BG", ValueKind::Number, Target::Background, MarkedLineNumber},
    {"SEL LNUM BG", ValueKind::Number, Target::Background, SelectedLineNumber},
    {"MRK SEL LNUM BG", ValueKind::Number, Target::Background, MarkedSelectedLineNumber},
    {"ERROR BG", ValueKind::Number, Target::Background, Error},
    {"NO OF TEMP AREAS", ValueKind::Number, Target::TempAreaCount},
    {"LONG NAMES", ValueKind::TrueFalse, Target::LongNames},
    {"USE DIZ", ValueKind::TrueFalse, Target::UseDiz},
    {"LIST ARCHIVES", ValueKind::TrueFalse, Target::ListArchives},
    {"UTF8 CALLER", ValueKind::TrueFalse, Target::Utf8Callers},
}};

// Only the start of the line is compared, so "UTF8 CALLERS = T" also finds UTF8 CALLER. Case and
// leading blanks count.
const Keyword* FindKeyword(std::string_view line) {
  for (const Keyword& keyword : kKeywords) {
    if (line.starts_with(keyword.text)) return &keyword;
  }
  return nullptr;
}

// Judged by the first character alone. A line of blanks, or a ";" after a blank, is therefore no
// comment and ends as NoKeyword.
bool IsCommentLine(std::string_view line) {
  return line.empty() || line[0] == '(' || line[0] == '*' || line[0] == '/' || line[0] == ';';
}

// The first word after the first "=" (the whole line when there is none).
std::string_view ValueWord(std::string_view line) {
  // "NORM FG = 7 green" gives " 7 green" here, then "7 green", then "7". Without "=" the keyword
  // itself becomes the value: "SYSOP T" gives "SYSOP", which is refused because it begins with S.
  std::size_t equals = line.find('=');
  std::string_view value = equals == std::string_view::npos ? line : line.substr(equals + 1);
  while (value.size() > 1 && value[0] == ' ') value.remove_prefix(1);
  // When nothing but blanks follows the "=", the loop above leaves one of them; it is found at
  // position 0 and the value becomes empty.
  std::size_t blank = value.find(' ');
  if (blank != std::string_view::npos) value = value.substr(0, blank);
  return value;
}

// Gives up to 15 whatever the number's base, so the caller must compare the digit with its base;
// -1 marks any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The range a limit must lie in for the program to work with it.
struct Limit {
  int16_t lowest;
  int16_t highest;
};

// False means the target has no limit, and `limit` is then left untouched.
bool LimitOf(Target target, Limit& limit) {
  switch (target) {
    case Target::MaxDirEntries:
    case Target::MaxFbbsEntries: limit = {1, INT16_MAX}; return true;
    case Target::Delay1:
    case Target::Delay2: limit = {0, INT16_MAX}; return true;
    case Target::TempAreaCount: limit = {0, kMaxTempAreas}; return true;
    default: return false;
  }
}

// Must know every target LimitOf accepts: StoreNumber writes through the result without a null
// check.
int16_t* LimitField(Target target, Settings& settings) {
  switch (target) {
    case Target::MaxDirEntries: return &settings.MaxDirEntries;
    case Target::MaxFbbsEntries: return &settings.MaxFbbsEntries;
    case Target::Delay1: return &settings.Delay1;
    case Target::Delay2: return &settings.Delay2;
    case Target::TempAreaCount: return &settings.TempAreaCount;
    default: return nullptr;
  }
}

// Stores a number. A limit is stored only when the program can work with it;
// otherwise the field keeps the value it had, as for any value that does not
// fit its keyword (false then).
bool StoreNumber(const Keyword& keyword, uint16_t bits, Settings& target) {
  // Seen as signed, 40000 becomes -25536 and fails the lower limit, while 65546 has already
  // wrapped to 10 in the parser and is accepted.
  const int16_t value = static_cast<int16_t>(bits);
  // Colours keep the low byte and have no range check: 258 is stored as 2, and -1 as 255, which
  // leaves the colours as they are.
  const uint8_t colour = static_cast<uint8_t>(bits & 0xFF);
  Limit limit{};
  if (LimitOf(keyword.target, limit)) {
    if (value < limit.lowest || value > limit.highest) return false;
    *LimitField(keyword.target, target) = value;
    return true;
  }
  if (keyword.target == Target::Foreground) target.Colors[keyword.role].fg = colour;
  if (keyword.target == Target::Background) target.Colors[keyword.role].bg = colour;
  return true;
}

// Must have a case for every TrueFalse row of the table, because ApplyLine writes through the
// pointer unchecked.
bool* SwitchField(Target target, Settings& settings) {
  switch (target) {
    case Target::AdoptAll: return &settings.AdoptAll;
    case Target::Local: return &settings.Local;
    case Target::NoBak: return &settings.NoBak;
    case Target::ShowDate: return &settings.ShowDate;
    case Target::EditInsert: return &settings.EditInsert;
    case Target::Sysop: return &settings.Sysop;
    case Target::UseColor: return &settings.UseColor;
    case Target::WriteEof: return &settings.WriteEof;
    case Target::LongNames: return &settings.LongNames;
    case Target::UseDiz: return &settings.UseDiz;
    case Target::ListArchives: return &settings.ListArchives;
    case Target::Utf8Callers: return &settings.Utf8Callers;
    default: return nullptr;
  }
}

enum class Verdict { Applied, Comment, NoKeyword, NoValue, NotTrueFalse, NotANumber, OutOfRange };

// Applies one line; what became of it.
Verdict ApplyLine(std::string_view line, Settings& target, const Keyword*& keyword) {
  // The cut comes first, so a keyword or value beyond the limit is never seen.
  line = line.substr(0, kConfigLineLength);
  // Stays null for comments and unknown keywords; with any later verdict it points into the static
  // table and remains valid.
  keyword = nullptr;
  if (IsCommentLine(line)) return Verdict::Comment;
  keyword = FindKeyword(line);
  if (keyword == nullptr) return Verdict::NoKeyword;
  std::string_view value = ValueWord(line);
  if (value.empty() || value == " ") return Verdict::NoValue;

  switch (keyword->kind) {
    case ValueKind::Character:
      target.EscChar = value[0];
      return Verdict::Applied;
    case ValueKind::TrueFalse:
      // Only the first letter counts, and it must be a capital: "True" and "T" both switch on,
      // "true" is refused.
      if (value[0] != 'T' && value[0] != 'F') return Verdict::NotTrueFalse;
      *SwitchField(keyword->target, target) = value[0] == 'T';
      return Verdict::Applied;
    case ValueKind::Number: {
      uint16_t bits = 0;
      if (!ParseConfigNumber(std::string(value), bits)) return Verdict::NotANumber;
      return StoreNumber(*keyword, bits, target) ? Verdict::Applied : Verdict::OutOfRange;
    }
  }
  return Verdict::Applied;
}

// The keyword a line would name if it were written in capitals at the very
// start of the line; null when none would.
const Keyword* KeywordMisspelledByCase(std::string_view line) {
  // Cut before the blanks are skipped, so the hint looks at the same characters ApplyLine saw.
  line = line.substr(0, kConfigLineLength);
  const std::size_t first = line.find_first_not_of(' ');
  std::string upper(first == std::string_view::npos ? std::string_view() : line.substr(first));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return FindKeyword(upper);
}

}  // namespace

// `lowBits` is written only on success. A sign is looked for only when there is no "$", so "$1F"
// gives 31 but "$-5" is refused.
bool ParseConfigNumber(const std::string& text, uint16_t& lowBits) {
  std::string_view digits = text;
  bool negative = false;
  int base = 10;
  if (!digits.empty() && digits[0] == '$') {
    base = 16;
    digits.remove_prefix(1);
  } else if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // Refuses an empty text as well as a lone "$", "+" or "-".
  if (digits.empty()) return false;
  // Arithmetic modulo 65536 keeps exactly the low 16 bits of any length.
  uint16_t value = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    // In decimal, "1A" stops here because A is 10.
    if (digit < 0 || digit >= base) return false;
    // For "70000" the last step computes 7000 * 10 + 0 and keeps 70000 - 65536 = 4464.
    value = static_cast<uint16_t>(value * base + digit);
  }
  // Two's complement negation: "-1" gives 65535, which StoreNumber reads back as -1.
  lowBits = negative ? static_cast<uint16_t>(0u - value) : value;
  return true;
}

void ApplyConfigLine(const std::string& line, Settings& target) {
  const Keyword* keyword = nullptr;
  ApplyLine(line, target, keyword);
}

std::vector<std::string> ConfigKeywordNames() {
  std::vector<std::string> names;
  for (const Keyword& keyword : kKeywords) names.emplace_back(keyword.text);
  return names;
}

std::string IgnoredConfigLineReason(const std::string& line) {
  // Takes the trial values, so asking for a reason never alters the program's settings.
  Settings scratch;
  const Keyword* keyword = nullptr;
  switch (ApplyLine(line, scratch, keyword)) {
    case Verdict::Applied:
    case Verdict::Comment:
      return "";
    case Verdict::NoKeyword:
      if (const Keyword* meant = KeywordMisspelledByCase(line)) {
        return "no keyword at the start of the line (" + std::string(meant->text) +
               " must be written in capitals, with nothing before it)";
      }
      return "no keyword at the start of the line";
    case Verdict::NoValue:
      // On an overlong line the value may exist but lie beyond the cut, hence the different
      // wording.
      return line.size() > kConfigLineLength ? "no value within the first 80 characters" : "no value after the =";
    case Verdict::NotTrueFalse:
      return "the value of " + std::string(keyword->text) + " must begin with T or F";
    case Verdict::NotANumber:
      return "the value of " + std::string(keyword->text) + " is not a number";
    case Verdict::OutOfRange: {
      Limit limit{};
      // Fills the bounds again for the message; OutOfRange arises only for targets that have a
      // limit.
      LimitOf(keyword->target, limit);
      return "the value of " + std::string(keyword->text) + " lies outside " + std::to_string(limit.lowest) +
             " to " + std::to_string(limit.highest);
    }
  }
  return "";
}

int ApplyConfigLines(const std::function<bool(std::string&)>& nextLine, Settings& target) {
  std::string line;
  while (nextLine(line)) ApplyConfigLine(line, target);
  // Asked once, after the source has stopped, since false from `nextLine` means either the end or
  // a failed read.
  return dos::TakeIoResult();
}

int ReadConfigFile(Settings& target) {
  dos::TextReader file;
  if (!file.Open("karvel.cfg")) {
    dos::TakeIoResult();  // an absent file is no error
    return 0;
  }
  file.LeaveOutDigest();
  // The read result is saved before closing, so the result taken after Close is discarded and
  // cannot replace it.
  int error = ApplyConfigLines(
      [&file](std::string& line) { return file.ReadLine(line, kConfigLineLength); }, target);
  file.Close();
  dos::TakeIoResult();
  return error;
}

namespace {
// 0 until the first ReadConfigFile() without arguments, then overwritten by each such call; the
// overload taking a target does not touch it.
int lastReadError = 0;
}  // namespace

void ReadConfigFile() { lastReadError = ReadConfigFile(settings); }

int ConfigFileReadError() { return lastReadError; }

}  // namespace kvl
