// The area selection menu.
#pragma once

#include <cstdint>
#include <string>

#include "records/area_table.h"

namespace kvl {

// Returns Q (quit true), an export statement (area -1), or the number of a
// non-empty slot to edit. error is always set to 0.
void AreaMenu(AreaTable& areas, int& area, std::string& statement, bool& quit, int& error);
// Draws the area list from row 3 on.
void ShowAreaList(const AreaTable& areas);
// Draws rows 23 and 24: "Options: " and the option words.
void ShowOptionsLine();
// The option words of row 24 with the heap figure for heapBytes, in bytes
// unless the row would then pass column 80 (then in K, M or G); never longer
// than 80 columns.
std::string OptionWordsLine(int64_t heapBytes);

}  // namespace kvl
