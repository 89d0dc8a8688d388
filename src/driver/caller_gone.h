// What the program does when the caller is gone (end of input, a broken link,
// SIGHUP): write back the area being edited as Q would, give the terminal back
// and end with exit code 20, without waiting for any key.
#pragma once

#include <string>

#include "records/area_table.h"
#include "store/listing.h"

namespace kvl {

inline constexpr int kCallerGoneExitCode = 20;
// The end after SIGTERM (a BBS closing the node, a shutdown), which is
// handled as the caller gone: 128 + 15, as a shell reports a process that
// SIGTERM ended.
inline constexpr int kTerminatedExitCode = 143;

// Installs OnCallerGone as the terminal's caller-gone handler.
void InstallCallerGoneHandler();
// Start-up runs between these two: a caller who goes then (at a start-up
// message's pause) does not change the code the start-up failure ends with;
// when start-up succeeded, EndIfCallerGone ends the program after it.
void BeginStartUp();
void EndStartUp();
// The handler: during an editing run it writes the listing back (FILES.BBS
// when Changed, DIR.BBS where the area run would), then ends the process with
// kCallerGoneExitCode. While the area run itself is writing back it returns,
// so that the run finishes its writes and then calls EndIfCallerGone.
void OnCallerGone();
// Ends the process as OnCallerGone does when the handler came during the
// run's write-back and left the end to the run.
void EndIfCallerGone();

// The area run registers the listing it edits for the time of the editor, and
// says when its own write-back starts; it unregisters it at its end.
void BeginEditingRun(AreaListing& listing, AreaTable& areas, int area, const std::string& folder);
void BeginWriteBack();
// The write-back failed and the editor comes back: the run is edited again.
void ResumeEditingRun();
void EndEditingRun();

// What the handler writes for a registered run, without ending the process:
// entries a move or copy had in hand go back to Present (Orphan when their
// description is "Orphan"), then FILES.BBS when Changed and DIR.BBS when the
// source is SYSTEMnn.BBS and the description was edited.
void WriteBackActiveRun();

}  // namespace kvl
