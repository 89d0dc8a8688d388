// S: the questions of the sort (which lines, by what, which way), then the
// sort itself (sort_groups.cc). Only the order of the entries in memory
// changes; FILES.BBS gets it when the area is written back.
#include "editor/commands/sort.h"

#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kMaxLastLineDigits = 5;

// The prompt's word for a sort key.
const char* KeyWord(char key) {
  switch (key) {
    case 'N':
      return "name";
    case 'E':
      return "ext";
    case 'S':
      return "size";
    case 'F':
      return "file date";
    default:
      return "desc date";
  }
}

// A one-letter answer of the allowed set (Escape among them); digits are no
// answer here, so the number ranges are empty.
uint8_t AskLetter(const KeySet& allowed) {
  uint8_t choice = 0;
  int number = -1;
  InputChoice(choice, number, ChoiceQuestion(allowed, 1));
  return choice;
}

void WriteRangeHead(int first, int last) {
  OpenPromptLine();
  Write("sort lines ");
  WriteInt(first);
  Write("..");
  WriteInt(last);
}

// Asks where a range named by one line ends; false on Escape.
bool AskLastLine(EditorState& state, int first, int& last) {
  const int count = state.Listing.Count;
  OpenPromptLine();
  WriteInt(first);
  Write("   Last line to Sort (");
  WriteInt(first + 1);
  Write(" - ");
  WriteInt(count);
  Write(") ");
  KeySet allowed = MakeKeySet({kEscape});
  if (state.CurrentLine > first) {
    allowed.set(kEnter);
    WriteDefaultLine(state);
  }
  uint8_t choice = 0;
  int number = -1;
  InputChoice(choice, number, ChoiceQuestion(allowed, kMaxLastLineDigits).Taking(first + 1, count));
  if (choice == kEnter) {
    last = state.CurrentLine;
    return true;
  }
  if (choice == 0 && number > first && number <= count) {
    last = number;
    return true;
  }
  return false;
}

}  // namespace

void SortEntries(EditorState& state) {
  // An empty listing has no lines to name.
  if (state.Listing.Count < 1) return;

  // A question, in the colours of questions.
  SetColor(Special);
  const LineRange range = AskLineRange(state, "Sort", true);
  if (range.Answer == kEscape) return;
  const int first = range.First;
  int last = range.Last;
  if (first == last && !AskLastLine(state, first, last)) return;

  WriteRangeHead(first, last);
  Write(" by: Name Ext Size  File-date Descr-date  ");
  const uint8_t key = AskLetter(MakeKeySet({kEscape, 'D', 'E', 'F', 'N', 'S'}));
  if (key == kEscape) return;

  WriteRangeHead(first, last);
  Write(" by ");
  Write(KeyWord(static_cast<char>(key)));
  Write(" in Ascending or Descending order: ");
  const uint8_t direction = AskLetter(MakeKeySet({kEscape, 'A', 'D'}));
  if (direction == kEscape) return;

  GotoXY(1, 24);
  ClearEol();
  Write("Sorting - Please Wait ...");
  // On a slow line the words must be there while the sort runs.
  ActiveTerminal().Flush();

  if (SortGroups(state, first, last, static_cast<char>(key), direction == 'D')) {
    state.RedrawPage = true;
    state.Listing.Changed = true;
  }
}

}  // namespace kvl
