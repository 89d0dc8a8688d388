// Start-up resolution: the options, what the exit restores, the local screen,
// the area source and its reader, and the check of every area path.
#include "fidosys/startup.h"

#include <optional>

#include "records/config_file.h"
#include "records/options.h"
#include "records/settings.h"
#include "fidosys/area_list_reader.h"
#include "fidosys/area_paths.h"
#include "fidosys/fido_sys_reader.h"
#include "fidosys/reader_support.h"
#include "fidosys/system_files_reader.h"
#include "platform/byte_file.h"
#include "platform/drives.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "term/input.h"
#include "term/io_error_text.h"
#include "term/terminal.h"
#include "term/terminal_factory.h"

namespace kvl {
namespace {

// The colours a local terminal is left with: its default text colours, which
// the PC numbering calls light grey on black.
constexpr uint8_t kLocalSavedFg = kTerminalDefaultColor;
constexpr uint8_t kLocalSavedBg = kTerminalDefaultColor;

// True when the text names a regular file that can be opened for reading.
bool OpensAsFile(const std::string& name) {
  if (!dos::FileExists(name)) return false;
  dos::ByteFile file;
  const bool opened = file.OpenRead(name);
  if (opened) file.Close();
  dos::TakeIoResult();
  return opened;
}

// Saves the colours the exit restores and, in Local mode, moves the program
// onto the local terminal. False when Local mode has no terminal to use.
bool SetUpScreen(StartState& start) {
  // A quiet run has no screen at all, local or remote (a cron job has no
  // terminal, whatever PC DOS says).
  if (!settings.Local || settings.Quiet) {
    start.SavedFg = settings.Colors[Normal].fg;
    start.SavedBg = settings.Colors[Normal].bg;
    return true;
  }
  start.SavedFg = kLocalSavedFg;
  start.SavedBg = kLocalSavedBg;
  // Standard input is often that same terminal: the remote side gives it
  // back in its normal state first, so that it cannot put back its own saved
  // mode over the local terminal's once it is replaced.
  Terminal& remote = ActiveTerminal();
  remote.Suspend();
  std::unique_ptr<Terminal> local = MakeLocalTerminal();
  if (local == nullptr) {
    remote.Resume();
    WriteLine(
        "Unable to use the local screen (switch L, PC DOS): no terminal at /dev/tty, or TERM unknown "
        "or without cursor control");
    return false;
  }
  UseTerminal(std::move(local));
  // With colours off no colour is ever set, not even this one.
  if (settings.UseColor) ActiveTerminal().SetColors(start.SavedFg, start.SavedBg);
  return true;
}

void TurnColoursOff(StartState& start) {
  for (ColorPair& pair : settings.Colors) pair = ColorPair{255, 255};
  start.SavedFg = 255;
  start.SavedBg = 255;
}

// The host path of a DOS path, or the DOS path when its drive is not mapped.
std::string HostOf(const std::string& dosPath) {
  std::string host;
  return dos::ToHostPath(dosPath, host, /*upperCaseNew=*/false) == 0 && !host.empty() ? host : dosPath;
}

// karvel.cfg is read from the start directory only. When the BBS directory
// named on the command line holds one and the start directory none, the
// sysop most likely meant it to count: a door started so would run with
// every setting built in, sysop rights included. With sysop rights on the
// start-up says so in one line (and waits for a key with the other start-up
// messages); the set-up check always does.
void NoteUnreadConfig(bool configInStart, StartupReport& found, bool& problem) {
  if (configInStart || !dos::FileExists("karvel.cfg")) return;
  found.unreadConfig = dos::FullDosPath("karvel.cfg");
  dos::TakeIoResult();
  if (!settings.Sysop || settings.Quiet) return;
  WriteLine("Sysop rights ON: " + HostOf(found.unreadConfig) + " is NOT read (start directory only)");
  problem = true;
}

AreaSourceKind ChooseSystemFiles() {
  if (OpensAsFile("fido.sys")) return AreaSourceKind::FidoSys;
  return settings.HexSystemFiles ? AreaSourceKind::SystemDat : AreaSourceKind::SystemBbs;
}

void ReadAreaSource(const std::string& list, dos::TextReader* listFile, AreaTable& areas, int& error,
                    ReaderNotes& notes) {
  switch (settings.AreaSource) {
    case AreaSourceKind::ListFile:
      ReadAreaListFile(areas, settings, list, error, &notes, listFile);
      break;
    case AreaSourceKind::SystemBbs:
      ReadSystemBbs(areas, settings, error, &notes);
      if (error != kReadDone) {
        // The SYSTEMnn.DAT files build a new table; the source stays
        // SystemBbs, so an edited description still goes to DIR.BBS.
        notes = ReaderNotes{};
        ReadSystemDat(areas, settings, error, &notes);
      }
      break;
    case AreaSourceKind::FidoSys:
      ReadFidoSys(areas, settings, error, &notes);
      break;
    case AreaSourceKind::SystemDat:
      ReadSystemDat(areas, settings, error, &notes);
      break;
    case AreaSourceKind::Unknown:
      break;
  }
}

}  // namespace

void ResolveStartup(StartState& start, AreaTable& areas, std::string& statement, int& error,
                    StartupReport* report) {
  StartupReport ignored;
  StartupReport& found = report != nullptr ? *report : ignored;
  // Ctrl-C and Ctrl-Break never end the program: both terminals read the
  // keyboard raw, so they arrive as keys.
  error = kReadDone;
  bool problem = false;
  areas.Reset(-1);

  std::string message;
  if (!dos::InitDrives(nullptr, &message)) {
    WriteLine(message.empty() ? "The start directory lies outside every drive of KVLDRIVES." : message);
    error = kReadFailed;
    return;
  }
  found.drivesReady = true;

  // The start-up reads each directory it looks names up in once: the
  // configuration's, the area list's and those that hold the areas.
  dos::LookupScope lookups;
  std::string list;
  ReadOptions(list, statement);
  if (int readError = ConfigFileReadError(); readError != 0) {
    // A half-read configuration could drop a later line such as SYSOP = F.
    SetColor(Error);
    Write("karvel.cfg");
    Write(IoErrorMessage(readError));
    SetColor(Normal);
    WriteLn();
    error = kReadFailed;
    return;
  }
  if (const std::string& path = HostPathOnNoDrive(); !path.empty()) {
    // Read as a rooted path on the current drive it would name another file.
    WriteLine("The path " + path + " lies outside every drive of KVLDRIVES.");
    error = kReadFailed;
    return;
  }
  start.StartDirectory = dos::GetCurrentDir(0);
  dos::TakeIoResult();

  if (!SetUpScreen(start)) {
    error = kReadFailed;
    return;
  }
  if (!settings.UseColor) TurnColoursOff(start);

  std::optional<dos::TextReader> listFile;
  if (!list.empty()) {
    const std::string name = dos::WithBackslashes(list);
    found.listArgument = name;
    found.listKind = StartupReport::ListKind::Directory;
    // A file that opens is the list, read from this very open.
    const bool opens = listFile.emplace().Open(name);
    dos::TakeIoResult();
    const bool configInStart = dos::FileExists("karvel.cfg");
    if (opens) {
      settings.AreaSource = AreaSourceKind::ListFile;
      found.listKind = StartupReport::ListKind::File;
    } else if (!dos::ChangeDir(name)) {
      dos::TakeIoResult();
      WriteLine("Unable to find: " + list);
      found.listKind = StartupReport::ListKind::NotFound;
      problem = true;
    } else {
      NoteUnreadConfig(configInStart, found, problem);
    }
    list = name;
  }
  if (settings.AreaSource == AreaSourceKind::Unknown) settings.AreaSource = ChooseSystemFiles();

  ReaderNotes notes;
  ReadAreaSource(list, listFile ? &*listFile : nullptr, areas, error, notes);
  // Its buffer is given back before the areas are tested.
  listFile.reset();
  found.caller = notes.Caller;
  found.hidden = notes.Hidden;
  if (notes.Warned) problem = true;
  if (error != kReadDone) {
    WriteLine("FATAL ERROR Finding or Reading System File(s)");
    areas.Reset(-1);
    problem = true;
  } else if (!ResolveAreaPaths(areas, notes, problem, report != nullptr ? &found.areas : nullptr)) {
    // Left in another directory, a relative name (an export's destination)
    // would name another file: the program does not go on.
    areas.Reset(-1);
    error = kReadFailed;
  }

  // Nothing waits in batch mode, nor in a quiet run (the set-up check).
  if (problem && !settings.BatchSend && !settings.Quiet) {
    WriteLine("press any key to continue ... ");
    WaitForAnyKey();
  }
}

}  // namespace kvl
