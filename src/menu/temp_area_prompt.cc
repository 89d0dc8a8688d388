// The TEMP area prompt: asks on row 24 for a directory, offers to make it when
// it does not exist, and fills an empty slot of the area table with it.
#include "menu/temp_area_prompt.h"

#include <memory>
#include <string>

#include "platform/drives.h"
#include "platform/file_stamp.h"
#include "platform/held_directories.h"
#include "platform/io_result.h"
#include "term/input.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kRow = 24;

void ClearPromptRow() {
  GotoXY(1, kRow);
  ClearEol();
}

// An error on row 24 in the Error colours, held until a key is pressed.
void ShowProblem(const std::string& first, const std::string& second) {
  ClearPromptRow();
  SetColor(Error);
  Write(first);
  Write(second);
  Write("  press any key ");
  SetColor(Normal);
  WaitForAnyKey();
}

// Y or N, upper-cased; every other key is ignored. A gone caller answers N.
bool AnswerYes() {
  for (;;) {
    const uint8_t key = GetKey();
    if (CallerGone()) return false;
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

// Makes the typed directory current, making it first when the operator agrees.
// False when the directory is not to be used.
bool EnterDirectory(const std::string& path) {
  if (dos::ChangeDir(path)) return true;
  dos::TakeIoResult();
  ClearPromptRow();
  Write(path);
  Write(" does not exist - create it? (y/n) ");
  if (!AnswerYes()) return false;
  if (!dos::MakeDir(path)) {
    dos::TakeIoResult();
    ShowProblem("Unable to create ", path);
    return false;
  }
  if (dos::ChangeDir(path)) return true;
  // Made but not enterable: the directory is reported and not used, so that
  // nothing the operator has not yet written back is lost.
  ShowProblem(path, IoErrorMessage(dos::TakeIoResult()));
  return false;
}

// Fills the slot from the current directory (a full path as the system gives
// it). False when the path does not fit an area record.
bool FillSlot(AreaTable& areas, int number) {
  std::string current = dos::GetCurrentDir(0);
  if (current.size() == 3 && current[1] == ':') current.pop_back();
  auto record = std::make_unique<AreaRecord>();
  record->IsTemp = true;
  const std::size_t slash = current.find_last_of('\\');
  std::string parent, name = current;
  if (slash != std::string::npos && slash >= 1) {
    parent = current.substr(0, slash + 1);
    name = current.substr(slash + 1);
  }
  // Cutting a long host name would give an area whose folder is another
  // (usually missing) directory; such a directory is refused instead.
  if (parent.size() > decltype(record->ParentPath)::kMaxLength ||
      name.size() > decltype(record->DirName)::kMaxLength) {
    ShowProblem("Path too long for an area: ", current);
    return false;
  }
  record->ParentPath = parent;
  record->DirName = name;
  record->AreaDescription = "Dynamically Added Area";
  // Its DIR.BBS as it is now, for the check before an edited description
  // is written there.
  record->DirBbsOrigin = dos::OriginOf(current + "\\DIR.BBS");
  dos::HoldDirectory(current);
  areas.Slots[number] = std::move(record);
  return true;
}

}  // namespace

void AskTempAreaPath(AreaTable& areas, int number, bool& added) {
  added = false;
  SetColor(Normal);
  ClearPromptRow();
  GotoXY(70, kRow);
  Write("Esc");
  GotoXY(1, kRow);
  Write("Path for TEMP Area ");
  WriteInt(number);
  Write(": ");
  std::string typed;
  InputLine(typed, 64);
  if (typed.empty() || typed == "\x1b") return;

  std::string path = dos::WithBackslashes(typed);
  if (path.size() == 2 && path[1] == ':') path += '\\';
  const std::string before = dos::GetCurrentDir(0);
  if (number >= 0 && number <= areas.LastArea && EnterDirectory(path)) {
    added = FillSlot(areas, number);
  }
  if (!dos::ChangeDir(before)) dos::TakeIoResult();
  ClearPromptRow();
}

}  // namespace kvl
