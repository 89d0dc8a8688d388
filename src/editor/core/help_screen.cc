// The help screen lists the marking and control-key commands, which commands
// take marked lines or a range, and the keypad digits.
#include "editor/core/help_screen.h"

#include "term/input.h"
#include "term/terminal.h"

namespace kvl {

const std::vector<std::string>& HelpRows() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid and later calls reuse the same rows.
  static const std::vector<std::string> rows = {
      "                Additional KARVEL File Area Editor Commands:",
      "",
      std::string("          B - Mark a block of lines  ") + "     ^B - Mark ALL lines",
      std::string("          X - Unmark a block of lines") + "     ^X - Unmark ALL lines",
      "                   * - Mark/Unmark the current line",
      "",
      std::string("         ^A - Adopt all Orphans      ") + "     ^D - Remove Date from comment",
      std::string("         ^E - Edit DIR.BBS string    ") + "     ^T - Touch (set FileDate = SysDate)",
      "",
      std::string("       These commands work on either Marked Lines or ") + "the Line(s) specified:",
      "          A - Adopt/Abandon                K - Kill (Delete)",
      "          M - Move/Copy                    T - Date comment",
      "         ^D - Remove comment Date         ^T - Touch ",
      "",
      "           Cursor Keys work if NUM LOCK is ON - (Local & Remote)",
      "                  Including:   Home/7, End/1, Ins/0 and Del/.",
  };
  return rows;
}

void ShowHelp(EditorState& state) {
  SetColor(Normal);
  // Rows 2 to 22 are wiped first because the help rows don't cover them all; the header on row 1
  // and rows 23 and 24 stay as they are.
  for (int row = 2; row <= 22; ++row) {
    GotoXY(1, row);
    ClearEol();
  }
  GotoXY(1, 3);
  for (const std::string& row : HelpRows()) {
    Write(row);
    WriteLn();
  }
  // The 16 help rows start on row 3 and end on row 18, so row 20 is free for the question. With
  // two more rows of text the question would land on the last of them.
  GotoXY(20, 20);
  Write("press any key to continue ... ");
  WaitForAnyKey();
  state.RedrawPage = true;
}

}  // namespace kvl
