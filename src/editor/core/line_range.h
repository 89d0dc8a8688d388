// Which lines a command works on: the current line, a typed line or range, or the marked entries.
#pragma once

#include <cstdint>
#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

struct LineRange {
  uint8_t Answer = 27;  // 27 Escape, 13 Enter, 'M' marked entries, '1'..'9' typed
  std::string Phrase = "lines ";  // "line 12 ", "lines 5..12 ", "Marked Entries "
  int LineCount = 0;
  int First = 0;
  int Last = 0;
  bool ByRange = false;  // true: every line First..Last; false: the marked ones
};

// The largest line number (a 16-bit signed value).
inline constexpr int kMaxLineNumber = 32767;
// What ParseLineNumber gives for a number too large to be a line number: one
// past kMaxLineNumber, so that it lies beyond the end of every listing.
inline constexpr int kLineNumberTooLarge = kMaxLineNumber + 1;

// Asks on row 24 (colour chosen by the caller) which lines: Verb, the marked
// entries unless rangeOnly, " line [..line] " and the current line as default.
// An Escape answer carries no range (First, Last and LineCount 0); any other
// answer has 1 <= First <= Last <= Count. On an empty listing it answers
// Escape at once and shows nothing.
LineRange AskLineRange(EditorState& state, const std::string& verb, bool rangeOnly);
// Writes CurrentLine and backspaces over its digits, so that the cursor
// stands on the first digit of the default answer.
void WriteDefaultLine(EditorState& state);
// The next number in text from position (1-based, in and out); 0 when none.
// A number above kMaxLineNumber gives kLineNumberTooLarge.
int ParseLineNumber(const std::string& text, std::size_t& position);

// One key of a prompt: GetKey, letters upper-cased; an extended key (a 0 and
// the scan code waiting behind it) is read whole and gives 0, so that its scan
// code is never taken for a typed character.
uint8_t ReadPromptKey();

}  // namespace kvl
