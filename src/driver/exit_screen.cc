// The exit screen: the start directory and the screen colours put back, the
// program's name, version and a few lines about it.
#include "driver/area_run.h"
#include "driver/main_flow.h"
#include "records/settings.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "term/terminal.h"

namespace kvl {
namespace {

struct CreditLine {
  int row;
  const char* text;
};

constexpr int kCreditColumn = 14;
constexpr CreditLine kCredits[] = {
    {10, "File area catalogue keeper for Fido-style BBS systems"},
    {12, "Keeps every FILES.BBS in step with its area's directory,"},
    {13, "edits descriptions, moves and copies files between areas"},
    {14, "and exports area listings with SEND."},
    {16, "Works at the local screen or for a remote caller."},
    {18, "Thank you for keeping your file areas tidy."},
};

}  // namespace

void ShowExitScreen(const StartState& start) {
  // Should the start directory have gone meanwhile, the program still ends
  // as it would have: the screen is cleared next and the exit code stands.
  if (!start.StartDirectory.empty()) {
    dos::ChangeDir(start.StartDirectory);
    dos::TakeIoResult();
  }
  // A quiet run shows nothing, its end included.
  if (settings.Quiet) return;
  settings.Colors[Normal] = ColorPair{start.SavedFg, start.SavedBg};
  SetColor(Normal);
  ClearScreen();
  GotoXY(14, 8);
  Write("KARVEL Utility  -  ");
  Write(kVersion);
  for (const CreditLine& line : kCredits) {
    GotoXY(kCreditColumn, line.row);
    Write(line.text);
  }
  GotoXY(1, 20);
}

}  // namespace kvl
