// Marks: B and X mark and unmark a block of lines, Ctrl-B and Ctrl-X every
// line, * the current line. Marks only pick lines for other commands; they
// are not part of FILES.BBS, so none of these commands changes the listing's
// Changed flag.
#include "editor/core/marks.h"

#include <string>

#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kMaxLastLineDigits = 5;

void SetMarks(AreaListing& listing, int first, int last, bool marked) {
  for (int line = first; line <= last; ++line) {
    if (listing.Slots[line] != nullptr) listing.Entry(line).Marked = marked;
  }
}

// Only the line-number columns change.
void RedrawNumbers(EditorState& state) {
  state.RedrawPage = true;
  state.RedrawEntries = false;
}

}  // namespace

void MarkBlock(EditorState& state) {
  const bool mark = state.LastKey != 'X';
  const std::string word = mark ? "Mark " : "UnMark ";
  const int count = state.Listing.Count;

  // An empty listing has no line to mark: nothing is asked.
  if (count <= 0) return;
  // Both questions are in the colours of questions, as every other line-range
  // question is, whatever colour the key before left selected.
  SetColor(Special);
  LineRange range = AskLineRange(state, word, true);
  if (range.Answer == kEscape) return;

  if (range.First == range.Last) {
    // One line named: the block runs from it to a last line asked for now.
    OpenPromptLine();
    WriteInt(range.First);
    Write("   Last line to ");
    Write(word);
    Write("(");
    WriteInt(range.First + 1);
    Write(" - ");
    WriteInt(count);
    Write(") ");
    KeySet allowed = MakeKeySet({kEscape});
    if (state.CurrentLine > range.First) {
      allowed.set(kEnter);
      WriteDefaultLine(state);
    }
    uint8_t choice = 0;
    int number = -1;
    InputChoice(choice, number, ChoiceQuestion(allowed, kMaxLastLineDigits).Taking(range.First + 1, count));
    if (choice == kEscape) return;
    if (choice == kEnter) {
      range.Last = state.CurrentLine;
    } else if (number > range.First && number <= count) {
      range.Last = number;
    } else {
      return;  // no answer that names a line
    }
  }

  SetMarks(state.Listing, range.First, range.Last, mark);
  RedrawNumbers(state);
}

void MarkAll(EditorState& state) {
  const bool mark = state.LastKey != Ctrl('X');
  SetMarks(state.Listing, 1, state.Listing.Count, mark);
  RedrawNumbers(state);
}

void ToggleMark(EditorState& state) {
  const int line = state.CurrentLine;
  AreaListing& listing = state.Listing;
  // An empty listing has no current entry to mark.
  if (line < 1 || line > listing.Count || listing.Slots[line] == nullptr) return;
  HideCursor(state);
  listing.Entry(line).Marked = !listing.Entry(line).Marked;
  ShowCursor(state);
}

}  // namespace kvl
