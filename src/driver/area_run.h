// One area run (load, edit, write back) or one export.
#pragma once

#include <string>

#include "records/area_table.h"
#include "records/start_state.h"

namespace kvl {

// area -1 when no area is meant (export). error: what the last step left.
void RunArea(int area, AreaTable& areas, const std::string& statement, int& error);
// Restores the start directory and colours and shows the exit screen.
void ShowExitScreen(const StartState& start);

}  // namespace kvl
