// The prompt on row 24 that adds a temporary area in an empty slot.
#pragma once

#include "records/area_table.h"

namespace kvl {

void AskTempAreaPath(AreaTable& areas, int number, bool& added);

}  // namespace kvl
