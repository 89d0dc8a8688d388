// Exports the listings of chosen areas to a text file ("SEND 1 3 TO LIST.TXT").
#pragma once

#include <string>

#include "records/area_table.h"
#include "store/listing.h"

namespace kvl {

// A number of the statement named no area (every area that could be was
// exported): the export went on, and its result says so.
inline constexpr int kExportAreaNotExported = 8;

// result 0 done (or Escape at the append question); 3 no " TO " or no
// destination; 4 batch destination not created; 5 a per-area file not
// created; 6 an area not loaded; 7 menu destination not created;
// kExportAreaNotExported a number named no area.
void ExportAreas(const std::string& statement, const AreaTable& areas, AreaListing& listing,
                 int& result);

}  // namespace kvl
