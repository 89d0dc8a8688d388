// The line-range question shared by the commands that work on several lines.
#include "editor/core/line_range.h"

#include <algorithm>

#include "editor/core/page_display.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kMaxTypedAfterDigit = 10;  // characters InputLine takes after the first digit

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitsOf(int number) {
  int digits = 1;
  for (int rest = number < 0 ? -number : number; rest >= 10; rest /= 10) ++digits;
  return number < 0 ? digits + 1 : digits;
}

int MarkedCount(const AreaListing& listing) {
  int marked = 0;
  for (int line = 1; line <= listing.Count; ++line) {
    if (listing.Slots[line] != nullptr && listing.Entry(line).Marked) ++marked;
  }
  return marked;
}

std::string RangeText(int first, int last) {
  std::string text = std::to_string(first);
  if (last != first) text += ".." + std::to_string(last);
  return text;
}

// The answer that drops the command: no range at all.
LineRange Dropped(LineRange range) {
  range.Answer = kEscape;
  range.Phrase = "lines ";
  range.First = 0;
  range.Last = 0;
  range.LineCount = 0;
  range.ByRange = false;
  return range;
}

}  // namespace

uint8_t ReadPromptKey() {
  uint8_t key = GetKey();
  if (key == 0) {
    if (KeyWaiting()) GetKey();
    return 0;
  }
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  return key;
}

void WriteDefaultLine(EditorState& state) {
  const int line = state.CurrentLine;
  WriteInt(line);
  WriteBackspaces(DigitsOf(line));
}

int ParseLineNumber(const std::string& text, std::size_t& position) {
  std::size_t i = position < 1 ? 0 : position - 1;
  while (i < text.size() && !IsDigit(text[i])) ++i;
  long value = 0;
  bool tooLarge = false;
  while (i < text.size() && IsDigit(text[i])) {
    if (!tooLarge) {
      value = value * 10 + (text[i] - '0');
      if (value > kMaxLineNumber) tooLarge = true;
    }
    ++i;
  }
  position = i + 1;
  return tooLarge ? kLineNumberTooLarge : static_cast<int>(value);
}

LineRange AskLineRange(EditorState& state, const std::string& verb, bool rangeOnly) {
  LineRange range;
  const int count = state.Listing.Count;
  // An empty listing has no line to name, not even the current one.
  if (count <= 0) return Dropped(range);

  range.LineCount = 0;
  KeySet allowed = MakeKeySet({kEnter, kEscape, '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  if (!rangeOnly) range.LineCount = MarkedCount(state.Listing);
  std::string extra;
  if (range.LineCount > 0) {
    extra = " Marked entries or";
    allowed.set('M');
  }

  OpenPromptLine();
  Write(verb);
  Write(extra);
  Write(" line [..line] ");
  WriteDefaultLine(state);

  range.ByRange = false;
  uint8_t key;
  do {
    key = ReadPromptKey();
    // Once the caller is gone every key is Escape, which is always allowed.
  } while (!allowed.test(key));
  range.Answer = key;
  range.Phrase = "lines ";

  if (key == kEscape) return Dropped(range);
  if (key == 'M') {
    range.Phrase = "Marked Entries ";
    range.First = 1;
    range.Last = count;
    return range;
  }
  if (key == kEnter) {
    range.First = range.Last = state.CurrentLine;
    range.ByRange = true;
    range.LineCount = 1;
    range.Phrase = "line " + std::to_string(state.CurrentLine) + " ";
    return range;
  }

  // A digit: it stands where the default began and the rest of the default
  // is wiped (as many blanks as the default had digits after the first, at
  // least three).
  const int wipe = std::max(3, DigitsOf(state.CurrentLine) - 1);
  WriteChar(static_cast<char>(key));
  Write(std::string(wipe, ' '));
  WriteBackspaces(wipe);
  std::string text(1, static_cast<char>(key));
  InputLine(text, kMaxTypedAfterDigit);
  if (text == std::string(1, static_cast<char>(kEscape))) return Dropped(range);

  std::size_t position = 1;
  int first = ParseLineNumber(text, position);
  int last = ParseLineNumber(text, position);
  if (last == 0) last = first;
  // A number past the largest line number lies after the last line as
  // 9999 does: a last line is cut to the listing's end, a first line drops
  // the command. No number ever wraps round to a line inside the listing.
  if (first == 0) return Dropped(range);
  if (last > count) last = count;
  if (first > last) return Dropped(range);
  range.ByRange = true;
  range.First = first;
  range.Last = last;
  range.Phrase = "lines " + RangeText(first, last) + " ";
  range.LineCount = last - first + 1;
  return range;
}

}  // namespace kvl
