// One area run: load the area, let the operator edit it, write FILES.BBS and
// DIR.BBS back; or, with a statement, one export.
#include "driver/area_run.h"

#include <memory>

#include "driver/caller_gone.h"
#include "records/settings.h"
#include "editor/core/editor_state.h"
#include "platform/directory_lock.h"
#include "editor/dispatch/editor.h"
#include "store/export.h"
#include "store/listing.h"
#include "store/loader.h"
#include "store/write_back.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr const char* kPlaceholder = " New FILES.BBS - No Files Found";

void ReportWriteError(const char* what, int error) {
  SetColor(Error);
  Write(what);
  WriteInt(error);
  Write("    press any key ... ");
  SetColor(Normal);
  WaitForAnyKey();
  WriteLn();
}

void RunExport(const std::string& statement, const AreaTable& areas, AreaListing& listing,
               int& error) {
  ExportAreas(statement, areas, listing, error);
  if (!settings.BatchSend && error != 0) {
    Write("    press any key to continue ... ");
    WaitForAnyKey();
    WriteLn();
    error = 0;
  }
}

// An area with no files and no FILES.BBS lines gets one comment line, so that
// the editor always has a line to stand on. It alone never sets Changed.
void AddPlaceholder(AreaListing& listing) {
  auto placeholder = std::make_unique<FileEntry>();
  placeholder->Kind = EntryKind::Comment;
  placeholder->Text = kPlaceholder;
  listing.Slots[1] = std::move(placeholder);
  listing.Count = 1;
}

// The steps after the editor: FILES.BBS when Changed; DIR.BBS when the source
// takes descriptions from it and the description was edited. What was
// written counts as unchanged from then on. True when nothing failed (error
// then is what the last step left, 0). dirBbsWritten is set when DIR.BBS was
// written.
bool WriteBack(AreaRecord* record, const std::string& folder, AreaListing& listing, int& error,
               bool& dirBbsWritten) {
  error = 0;
  bool written = true;
  if (listing.Changed) {
    WriteBackFilesBbs(listing, folder, error);
    if (error != 0) {
      ReportWriteError("Write FILES-BBS ERROR ", error);
      written = false;
    } else {
      listing.Changed = false;
    }
  }
  if (settings.AreaSource == AreaSourceKind::SystemBbs && listing.DirDescriptionChanged) {
    if (record != nullptr) record->AreaDescription = listing.DirDescription.str();
    WriteBackDirBbs(record, listing.DirDescription.str(), folder, error);
    if (error != 0) {
      GotoXY(1, 11);
      ReportWriteError("Write DIR-BBS ERROR ", error);
      written = false;
    } else {
      listing.DirDescriptionChanged = false;
      dirBbsWritten = true;
    }
  }
  return written;
}

void WarnOpenElsewhere() {
  GotoXY(1, 24);
  SetColor(Special);
  ClearEol();
  Write("This area is open in another session too    press any key ... ");
  WaitForAnyKey();
  SetColor(Normal);
}

// After a write-back failed more than once: true when the operator leaves
// the area with what could not be written; otherwise the editor comes back.
bool LeaveWithoutWriting() {
  GotoXY(1, 24);
  SetColor(Special);
  ClearEol();
  Write("Leave the area without writing the changes? (y/n) ");
  for (;;) {
    const uint8_t key = GetKey();
    if (CallerGone()) return true;
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

// False when the area could not be loaded: the run then ends at once.
bool RunEditing(int area, AreaTable& areas, AreaListing& listing, int& error) {
  AreaRecord* record = areas.Area(area);
  if (record == nullptr) return true;
  const std::string folder = record->Folder();
  LoadArea(listing, folder, error);
  if (error != 0) return false;
  listing.AreaNumber = area;
  if (listing.Count == 0) AddPlaceholder(listing);
  // Two sessions on one area see each other; the check of the catalogue
  // before the write-back keeps what the other one writes.
  dos::DirectoryLock lock;
  if (!lock.Take(folder.size() == 2 ? folder + "\\" : folder)) WarnOpenElsewhere();

  BeginEditingRun(listing, areas, area, folder);
  EditorState state(listing, areas);
  RunEditor(state);
  // A write-back that fails keeps the edits: after its message the editor
  // comes back with the listing, so that the operator can free space and
  // leave again. Only a repeated failure offers to leave without it.
  // Leaving without writing ends the run as one write-back would have: when
  // the edited description went to DIR.BBS, that last step's 0 stands.
  bool dirBbsWritten = false;
  for (int failures = 1;; ++failures) {
    // The editor drops the TEMP areas that move and copy made: look the area
    // up again rather than keep a record it may have freed.
    BeginWriteBack();
    if (WriteBack(areas.Area(area), folder, listing, error, dirBbsWritten) || CallerGone()) break;
    if (failures > 1 && LeaveWithoutWriting()) {
      if (dirBbsWritten) error = 0;
      break;
    }
    ResumeEditingRun();
    RunEditor(state, EditorStart::WhereItWas);
  }
  EndEditingRun();
  EndIfCallerGone();
  return true;
}

}  // namespace

void RunArea(int area, AreaTable& areas, const std::string& statement, int& error) {
  error = 0;
  AreaListing listing(settings.MaxFbbsEntries);
  if (const AreaRecord* record = areas.Area(area)) {
    listing.DirDescription = record->AreaDescription.str();
  }
  if (!statement.empty()) {
    RunExport(statement, areas, listing, error);
  } else if (!RunEditing(area, areas, listing, error)) {
    return;
  }
  WriteLn();
}

}  // namespace kvl
