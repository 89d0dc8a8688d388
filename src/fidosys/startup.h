// Start-up resolution: options, the area source, the area table, and every
// area path made absolute, split and tested.
#pragma once

#include <string>
#include <vector>

#include "records/area_table.h"
#include "records/start_state.h"
#include "fidosys/area_paths.h"
#include "fidosys/reader_support.h"

namespace kvl {

// What start-up found on its way, for the set-up check (--check).
struct StartupReport {
  // The drive map was read: DOS paths can be turned into host paths.
  bool drivesReady = false;
  // The list argument in its DOS form ("" when none), and whether it named
  // the area list file, a directory that was made current, or nothing.
  std::string listArgument;
  enum class ListKind { None, File, Directory, NotFound } listKind = ListKind::None;
  // The DOS path of a karvel.cfg in the BBS directory named by the list
  // argument when the start directory has none: it is not read ("" else).
  std::string unreadConfig;
  // FIDO.SYS without sysop rights: the caller checked and the areas their
  // rights hide.
  ReaderNotes::CallerSeen caller;
  std::vector<ReaderNotes::HiddenArea> hidden;
  // Every area the source named, in slot order, with what its test found.
  std::vector<AreaPathCheck> areas;
};

// error kReadDone: the table is ready. Otherwise the failing reader's code,
// or kReadFailed for a failure of start-up's own (the drives, karvel.cfg, the
// screen, the start directory); the table then has LastArea -1 and the
// program ends. report, when given, is filled as
// start-up goes.
void ResolveStartup(StartState& start, AreaTable& areas, std::string& statement, int& error,
                    StartupReport* report = nullptr);

}  // namespace kvl
