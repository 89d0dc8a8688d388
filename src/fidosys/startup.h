// Start-up resolution: options, the area source, the area table, and every
// area path made absolute, split and tested.
#pragma once

#include <string>

#include "records/area_table.h"
#include "records/start_state.h"

namespace kvl {

// error 0: the table is ready. Otherwise the failing reader's code; the table
// then has LastArea -1 and the program ends.
void ResolveStartup(StartState& start, AreaTable& areas, std::string& statement, int& error);

}  // namespace kvl
