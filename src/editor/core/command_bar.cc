// The command bar names the one-key commands; without sysop rights the DOS
// command is not offered.
#include "editor/core/command_bar.h"

#include "records/settings.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr const char* kCommandBar =
    " pgUp pgDn Prev Next  Move Kill Jump Find Insert  reGen  dosCmd  Sort ? Quit ";
constexpr std::size_t kDosCommandStart = 57;  // "dosCmd", characters 58 to 63
constexpr std::size_t kDosCommandLength = 6;

}  // namespace

std::string CommandBar() {
  std::string bar = kCommandBar;
  if (!settings.Sysop) bar.replace(kDosCommandStart, kDosCommandLength, kDosCommandLength, '-');
  return bar;
}

void WriteCommandBarRow() {
  GotoXY(1, 23);
  ClearEol();
  Write(CommandBar());
}

void DrawCommandBar() {
  SetColor(Border);
  WriteCommandBarRow();
}

}  // namespace kvl
