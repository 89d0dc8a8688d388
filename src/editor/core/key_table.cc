// Which key runs which command. The digit keys stand for the cursor keypad
// with NumLock on (7 Home, 8 Up, 9 PgUp, 1 End, 2 Down, 3 PgDn, 0 Ins,
// . Del), so that a caller whose terminal sends digits can use them; 4, 5
// and 6 select nothing.
#include "editor/core/key_table.h"

#include "editor/core/editor.h"
#include "editor/core/help_screen.h"
#include "editor/core/movement.h"

namespace kvl {
namespace {

// Fills the unused places of a binding's three keys. It equals the code that a key without a
// command gives, so a lookup must turn that code away before it compares keys.
constexpr KeyCode kNone = kNoCommand;

// Commands that are not available yet are listed with a null command.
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
    {{'*', kNone, kNone}, nullptr, "mark or unmark the current line"},
    {{'B', kNone, kNone}, nullptr, "mark a block of lines"},
    {{'X', kNone, kNone}, nullptr, "unmark a block of lines"},
    {{Ctrl('B'), kNone, kNone}, nullptr, "mark all lines"},
    {{Ctrl('X'), kNone, kNone}, nullptr, "unmark all lines"},
    {{'J', kNone, kNone}, nullptr, "jump to a line"},
    {{'I', kKeyIns, '0'}, nullptr, "insert a comment line"},
    {{Ctrl('E'), kNone, kNone}, nullptr, "edit the DIR.BBS description"},
    {{'F', kNone, kNone}, nullptr, "find"},
    {{'V', kNone, kNone}, nullptr, "view the current file"},
    {{'?', kNone, kNone}, ShowHelp, "help screen"},
    {{'E', kNone, kNone}, nullptr, "edit the comment or description"},
    {{'O', kNone, kNone}, nullptr, "overwrite the comment or description with another line's"},
    {{'K', kKeyDel, '.'}, nullptr, "kill"},
    {{'A', kNone, kNone}, nullptr, "adopt or abandon"},
    {{Ctrl('A'), kNone, kNone}, nullptr, "adopt all orphans"},
    {{'T', kNone, kNone}, nullptr, "put a date in descriptions"},
    {{Ctrl('D'), kNone, kNone}, nullptr, "remove the date from descriptions"},
    {{Ctrl('T'), kNone, kNone}, nullptr, "touch file dates"},
    {{'R', kNone, kNone}, nullptr, "rename"},
    {{'C', kNone, kNone}, nullptr, "DOS command"},
    {{'G', kNone, kNone}, nullptr, "regenerate the area"},
    {{'S', kNone, kNone}, nullptr, "sort"},
    {{'M', kNone, kNone}, nullptr, "move or copy"},
    {{'#', kNone, kNone}, nullptr, "move or copy the current file to an area"},
    {{'Q', kNone, kNone}, DropTemporaryAreas, "quit the editor"},
};

}  // namespace

// The span points into the constant table itself, so it stays valid for the whole run and shows
// the bindings in table order.
std::span<const KeyBinding> KeyBindings() { return kKeyTable; }

// Searches the table from the top, and the first binding that holds the key wins; a key entered
// twice would only ever reach the earlier one. Letters must arrive in upper case, as
// ReadCommandKey gives them: 'p' comes as 'P' and finds LineUp, as does the Up key with scan code
// 72, since 128 + 72 = 200.
const KeyBinding* BindingFor(KeyCode key) {
  // Without this test code 0 would match the first filler in the table, in the Home binding, and a
  // key that means nothing would move to the first line.
  if (key == kNoCommand) return nullptr;
  for (const KeyBinding& binding : kKeyTable) {
    for (KeyCode bound : binding.Keys) {
      if (bound == key) return &binding;
    }
  }
  // Null means that no binding has the key, as with '4'. A key such as 'J' does get a binding, but
  // one whose command is null, so a caller has to test both before it calls anything.
  return nullptr;
}

}  // namespace kvl
