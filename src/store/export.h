// Exports the listings of chosen areas to a text file ("SEND 1 3 TO LIST.TXT").
#pragma once

#include <string>

#include "records/area_table.h"
#include "store/listing.h"

namespace kvl {

// The results of ExportAreas.
inline constexpr int kExportDone = 0;               // or Escape at the append question
inline constexpr int kExportNoDestination = 3;      // no " TO ", or no file name after it
inline constexpr int kExportBatchFileNotMade = 4;   // the destination of a batch export
inline constexpr int kExportAreaFileNotMade = 5;    // a file of its own in an area
inline constexpr int kExportAreaNotLoaded = 6;
inline constexpr int kExportMenuFileNotMade = 7;    // the destination chosen at the menu
// A number of the statement named no area (every area that could be was
// exported): the export went on, and its result says so.
inline constexpr int kExportAreaNotExported = 8;

// result one of the above.
void ExportAreas(const std::string& statement, const AreaTable& areas, AreaListing& listing,
                 int& result);

// The program ends in the middle of an export (the caller gone, SIGTERM):
// what the export has made so far is taken back as after a failure (new
// files removed, an appended file cut back, a rewritten one left as it
// was). Nothing when no export is under way.
void TakeBackExportUnderWay();

}  // namespace kvl
