// Builds an area's listing from its directory and its FILES.BBS.
#pragma once

#include <string>

#include "store/listing.h"

namespace kvl {

// folder: the area's directory without a trailing backslash (C:\FILES\UPLOADS,
// or C: for a root). result 0: built; 1: a limit was passed or memory ran out.
void LoadArea(AreaListing& listing, const std::string& folder, int& result);

}  // namespace kvl
