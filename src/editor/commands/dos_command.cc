// C: one DOS command, or an interactive command shell, run in the area's
// directory. The current directory of every drive is as it was afterwards.
#include "editor/commands/dos_command.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "records/settings.h"
#include "editor/core/command_bar.h"
#include "editor/core/field_editor.h"
#include "editor/core/header.h"
#include "platform/command_interpreter.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "store/catalogue_format.h"
#include "term/input.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kCommandLength = 127;

// The file name offered as the start of the command; nothing on a comment
// line or in an empty listing.
std::string OfferedName(const EditorState& state) {
  const AreaListing& listing = state.Listing;
  const int line = state.CurrentLine;
  if (line < 1 || line > listing.Count || listing.Slots[line] == nullptr) return {};
  const FileEntry& entry = listing.Entry(line);
  switch (entry.Kind) {
    case EntryKind::Present:
    case EntryKind::Missing:
    case EntryKind::Orphan:
      // A long name as spelled on disk, whole: the field scrolls.
      return std::string(ShownName(entry));
    default:
      return {};
  }
}

// A directory to change to: a drive root ("D:") is that drive's root, not its
// current directory.
std::string DirectoryPath(std::string path) {
  if (path.size() == 2 && path[1] == ':') path += '\\';
  return path;
}

// Changes to a directory; a failure is reported on the cleared screen at the
// cursor, in the error colours, and the answer is false.
bool EnterDirectory(const std::string& path) {
  if (dos::ChangeDir(DirectoryPath(path))) {
    dos::TakeIoResult();
    return true;
  }
  std::string name;
  std::string message;
  if (!IoErrorText(path, name, message)) {
    name = path;
    message = IoErrorMessage(dos::kPathNotFound);
  }
  SetColor(Error);
  Write(" Change Directory - " + name + message + " ");
  SetColor(Normal);
  WriteLn();
  return false;
}

void PressAnyKey() {
  Write("   press any key to continue ... ");
  WaitForAnyKey();
}

char DriveLetterOf(const std::string& path) {
  return path.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

}  // namespace

void RunDosCommand(EditorState& state) {
  if (!settings.Sysop) return;

  std::string command = OfferedName(state);
  SetColor(Special);
  GotoXY(1, 22);
  ClearEol();
  Write("Enter a DOS command     (or \"*\" to Abort)");
  EditField(command, kCommandLength);
  if (command == "*") {
    state.RedrawPage = true;  // the prompt stands on page row 22
    return;
  }
  // The field shows an escape character as the ESC CHAR character; a command
  // line means the character that was typed.
  std::replace(command.begin(), command.end(), static_cast<char>(kEscape), settings.EscChar);

  ClearScreen();
  GotoXY(1, 1);  // a remote terminal keeps its cursor where it was
  // The whole line as typed goes to the interpreter after "/c ".
  if (!command.empty()) command = "/c " + command;

  const std::string home = dos::GetCurrentDir();
  dos::TakeIoResult();
  const AreaRecord* area = state.Areas.Area(state.Listing.AreaNumber);
  const std::string folder = area != nullptr ? area->Folder() : std::string();
  std::string other;
  if (!folder.empty() && DriveLetterOf(folder) != DriveLetterOf(home)) {
    other = dos::GetCurrentDir(DriveLetterOf(folder) - 'A' + 1);
    dos::TakeIoResult();
  }

  // A directory that cannot be entered (gone, or an area missing from the
  // table) is reported, and the command is not run.
  if (EnterDirectory(folder)) {
    ActiveTerminal().Flush();
    ActiveTerminal().Suspend();
    const int error = dos::RunCommandInterpreter(command);
    ActiveTerminal().Resume();
    WriteLn();
    if (error != 0) {
      SetColor(Error);
      Write(" DOS Error #");
      WriteInt(error);
      Write(" ");
      SetColor(Normal);
    }
  }
  PressAnyKey();

  ClearScreen();
  GotoXY(1, 1);
  // Back to the other drive's directory first, then to home, which makes the
  // home drive current again. A directory that can no longer be entered is
  // reported; the editing goes on.
  bool restored = true;
  if (!other.empty() && !EnterDirectory(other)) restored = false;
  if (!home.empty() && !EnterDirectory(home)) restored = false;
  if (!restored) PressAnyKey();

  state.RedrawPage = true;
  DrawHeader(state);
  WriteCommandBarRow();  // the colour is still Border
}

}  // namespace kvl
