// Which key runs which command. The digit keys stand for the cursor keypad
// with NumLock on (7 Home, 8 Up, 9 PgUp, 1 End, 2 Down, 3 PgDn, 0 Ins,
// . Del), so that a caller whose terminal sends digits can use them; 4, 5
// and 6 select nothing.
#include "editor/dispatch/key_table.h"

#include "editor/commands/adopt.h"
#include "editor/commands/dating.h"
#include "editor/commands/dos_command.h"
#include "editor/commands/edit_entry.h"
#include "editor/commands/kill.h"
#include "editor/commands/move_command.h"
#include "editor/commands/regenerate.h"
#include "editor/commands/rename.h"
#include "editor/commands/sort.h"
#include "editor/core/dir_description.h"
#include "editor/dispatch/editor.h"
#include "editor/core/find.h"
#include "editor/core/help_screen.h"
#include "editor/core/insert.h"
#include "editor/core/jump.h"
#include "editor/core/marks.h"
#include "editor/core/movement.h"
#include "editor/core/viewer.h"

namespace kvl {
namespace {

// Ties each key to the function that carries it out: the main loop stores the key in
// state.LastKey, asks BindingFor for its row and calls that row's Command with the state. Rows
// with fewer than three keys are filled up with kNone. Some functions serve two rows and tell them
// apart by state.LastKey, so that field must be set before the call.
constexpr KeyCode kNone = kNoCommand;

// Fixes the second argument of DateDescriptions, because a table row can hold only a function that
// takes the state alone.
void PutDates(EditorState& state) { DateDescriptions(state, true); }
void RemoveDates(EditorState& state) { DateDescriptions(state, false); }

// A key belongs in one row only, since the search stops at the first match. B and X share
// MarkBlock, and Ctrl-B and Ctrl-X share MarkAll, so a new key for either must also be known to
// that function. The Q row only drops the temporary areas; the loop ends because it compares
// LastKey with 'Q' itself, so another key added to this row would not quit.
const KeyBinding kKeyTable[] = {
    {{kKeyUp, 'P', '8'}, LineUp, "one line up"},
    {{kKeyDown, 'N', '2'}, LineDown, "one line down"},
    {{kKeyPgUp, 'U', '9'}, PageUp, "one page up"},
    {{kKeyPgDn, 'D', '3'}, PageDown, "one page down"},
    {{kKeyHome, '7', kNone}, FirstLine, "first line"},
    {{kKeyEnd, '1', kNone}, LastLine, "last line"},
    {{kKeyF1, Ctrl('P'), kNone}, ScrollBackWithCursor, "scroll back, cursor moves with the page"},
    {{kKeyF2, Ctrl('N'), kNone}, ScrollOnWithCursor, "scroll on, cursor moves with the page"},
    {{kKeyF3, kKeyAltN, kNone}, ScrollBackKeepCursor, "scroll back, cursor stays on its entry"},
    {{kKeyF4, kKeyAltP, kNone}, ScrollOnKeepCursor, "scroll on, cursor stays on its entry"},
    {{kKeyF5, '[', kNone}, CursorToPageTop, "cursor to the first row of the page"},
    {{kKeyF6, ']', kNone}, CursorToPageBottom, "cursor to the last row of the page"},
    {{'*', kNone, kNone}, ToggleMark, "mark or unmark the current line"},
    {{'B', kNone, kNone}, MarkBlock, "mark a block of lines"},
    {{'X', kNone, kNone}, MarkBlock, "unmark a block of lines"},
    {{Ctrl('B'), kNone, kNone}, MarkAll, "mark all lines"},
    {{Ctrl('X'), kNone, kNone}, MarkAll, "unmark all lines"},
    {{'J', kNone, kNone}, JumpToLine, "jump to a line"},
    {{'I', kKeyIns, '0'}, InsertEntry, "insert a comment line"},
    {{Ctrl('E'), kNone, kNone}, EditDirDescription, "edit the DIR.BBS description"},
    {{'F', kNone, kNone}, FindEntry, "find"},
    {{'V', kNone, kNone}, ViewEntry, "view the current file"},
    {{'?', kNone, kNone}, ShowHelp, "help screen"},
    {{'E', kNone, kNone}, EditEntry, "edit the comment or description"},
    {{'O', kNone, kNone}, OverwriteDescription, "overwrite the comment or description with another line's"},
    {{'K', kKeyDel, '.'}, KillEntries, "kill"},
    {{'A', kNone, kNone}, AdoptAbandon, "adopt or abandon"},
    {{Ctrl('A'), kNone, kNone}, AdoptAllOrphans, "adopt all orphans"},
    {{'T', kNone, kNone}, PutDates, "put a date in descriptions"},
    {{Ctrl('D'), kNone, kNone}, RemoveDates, "remove the date from descriptions"},
    {{Ctrl('T'), kNone, kNone}, TouchFileDates, "touch file dates"},
    {{'R', kNone, kNone}, RenameEntry, "rename"},
    {{'C', kNone, kNone}, RunDosCommand, "DOS command"},
    {{'G', kNone, kNone}, RegenerateArea, "regenerate the area"},
    {{'S', kNone, kNone}, SortEntries, "sort"},
    {{'M', kNone, kNone}, MoveOrCopy, "move or copy"},
    {{'#', kNone, kNone}, MoveEntryToArea, "move or copy the current file to an area"},
    {{'Q', kNone, kNone}, DropTemporaryAreas, "quit the editor"},
};

}  // namespace

// The span refers to the static table without copying it, so it stays valid for the whole run and
// keeps the row order.
std::span<const KeyBinding> KeyBindings() { return kKeyTable; }

const KeyBinding* BindingFor(KeyCode key) {
  // Without this test the filler would count as a key: kNoCommand would match the Home row, the
  // first with an empty place, and run FirstLine.
  if (key == kNoCommand) return nullptr;
  for (const KeyBinding& binding : kKeyTable) {
    for (KeyCode bound : binding.Keys) {
      // Codes are compared exactly. For '8' the third place of the first row matches, which gives
      // LineUp.
      if (bound == key) return &binding;
    }
  }
  // A key without a row, such as '5', gives null, and the main loop then runs nothing and goes
  // round again.
  return nullptr;
}

}  // namespace kvl
