// The caller gone: the area being edited is written back as leaving it with Q
// would, the terminal is given back, and the program ends with exit code 20.
// Nothing waits for a key on this way out: the terminal layer answers every
// key wait with Escape once the caller is gone.
#include "driver/caller_gone.h"

#include <cstdlib>

#include "records/settings.h"
#include "editor/core/work_in_hand.h"
#include "store/export.h"
#include "store/write_back.h"
#include "term/terminal.h"
#include "term/tty_mode.h"

namespace kvl {
namespace {

enum class Phase { None, StartingUp, Editing, WritingBack };

struct ActiveRun {
  Phase phase = Phase::None;
  AreaListing* listing = nullptr;
  AreaTable* areas = nullptr;
  int area = -1;
  std::string folder;
};

ActiveRun active;
// Set when the handler came during the run's own write-back and left the end
// of the program to EndIfCallerGone.
bool endDeferred = false;

[[noreturn]] void EndProcess() {
  // An export under way leaves nothing half made behind.
  TakeBackExportUnderWay();
  ActiveTerminal().Suspend();
  std::_Exit(TerminationSeen() ? kTerminatedExitCode : kCallerGoneExitCode);
}

// Entries that a move or copy had in hand when the caller went: comment lines
// carried along (they have no file name) become comments again, files go back
// to Orphan or Present.
void RestoreTransferredEntries(AreaListing& listing) {
  for (int line = 1; line <= listing.Count; ++line) {
    if (!listing.Slots[line]) continue;
    FileEntry& entry = listing.Entry(line);
    if (entry.Kind != EntryKind::Transferred) continue;
    if (entry.Name.empty()) {
      entry.Kind = EntryKind::Comment;
    } else if (entry.Description.str() == kOrphanDescription) {
      entry.Kind = EntryKind::Orphan;
    } else {
      entry.Kind = EntryKind::Present;
    }
  }
}

}  // namespace

void InstallCallerGoneHandler() { SetCallerGoneHandler(&OnCallerGone); }

void BeginStartUp() { active.phase = Phase::StartingUp; }

void EndStartUp() {
  if (active.phase == Phase::StartingUp) active.phase = Phase::None;
}

void BeginEditingRun(AreaListing& listing, AreaTable& areas, int area, const std::string& folder) {
  active.phase = Phase::Editing;
  active.listing = &listing;
  active.areas = &areas;
  active.area = area;
  active.folder = folder;
}

void BeginWriteBack() {
  if (active.phase == Phase::Editing) active.phase = Phase::WritingBack;
}

void ResumeEditingRun() {
  if (active.phase == Phase::WritingBack) active.phase = Phase::Editing;
}

void EndEditingRun() { active = ActiveRun{}; }

void WriteBackActiveRun() {
  if (active.phase != Phase::Editing && active.phase != Phase::WritingBack) return;
  AreaListing& listing = *active.listing;
  GiveBackWorkInHand();
  RestoreTransferredEntries(listing);
  int error = 0;
  if (listing.Changed) WriteBackFilesBbs(listing, active.folder, error);
  if (settings.AreaSource == AreaSourceKind::SystemBbs && listing.DirDescriptionChanged) {
    AreaRecord* record = active.areas->Area(active.area);
    if (record != nullptr) record->AreaDescription = listing.DirDescription.str();
    WriteBackDirBbs(record, listing.DirDescription.str(), active.folder, error);
  }
  EndEditingRun();
}

void OnCallerGone() {
  // The area run's own write-back is under way: let it finish (no key waits
  // from here on) and end the program after it.
  if (active.phase == Phase::WritingBack || active.phase == Phase::StartingUp) {
    endDeferred = true;
    return;
  }
  WriteBackActiveRun();
  EndProcess();
}

void EndIfCallerGone() {
  if (endDeferred) EndProcess();
}

}  // namespace kvl
