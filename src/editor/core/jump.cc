// J: the cursor jumps to a line, given as a number or as a distance from the
// current line; the page follows so that the line stands in its middle.
#include "editor/core/jump.h"

#include <algorithm>
#include <string>

#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr std::size_t kMaxJumpText = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and one or more digits; false for anything else. The value
// is read in full (at most five characters come here), so that a number
// beyond the 16-bit line numbers can still be cut to the listing's ends.
bool JumpNumber(const std::string& text, long& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  long number = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    number = number * 10 + (text[i] - '0');
  }
  value = negative ? -number : number;
  return true;
}

// Reads the jump text; false when the operator pressed Escape.
bool ReadJumpText(std::string& text) {
  text.clear();
  for (;;) {
    const uint8_t key = ReadPromptKey();
    if (key == kEscape) return false;
    if (key == kEnter) return true;
    if (key == '+' || key == '-' || IsDigit(static_cast<char>(key))) {
      text += static_cast<char>(key);
      WriteChar(static_cast<char>(key));
      if (text.size() == kMaxJumpText) return true;
    } else if (key == kBackspace && !text.empty()) {
      Rubout();
      text.pop_back();
    }
  }
}

}  // namespace

void JumpToLine(EditorState& state) {
  const int count = state.Listing.Count;
  // An empty listing has no line to jump to.
  if (count <= 0) return;

  long number = 0;
  bool relative = false;
  for (;;) {
    OpenPromptLine();
    Write("Jump (+n, -n, n) ");
    std::string text;
    if (!ReadJumpText(text)) return;
    if (text.empty()) return;
    relative = text[0] == '+' || text[0] == '-';
    if (text[0] == '+') text.erase(0, 1);
    if (JumpNumber(text, number)) break;
  }

  HideCursor(state);
  long line = relative ? state.CurrentLine + number : number;
  line = std::clamp<long>(line, 1, count);
  state.CurrentLine = static_cast<int>(line);

  int top = std::max(1, state.CurrentLine - PageSize / 2);
  if (count > PageSize && top > count - PageSize + 1) top = count - PageSize + 1;
  if (top != state.TopLine) {
    state.TopLine = top;
    state.RedrawPage = true;
  }
}

}  // namespace kvl
