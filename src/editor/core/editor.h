// The full-screen editor of one area's listing.
#pragma once

#include "fidosys/area_table.h"
#include "store/listing.h"

namespace kvl {

// Edits the listing until the operator presses Q. On return the area table no
// longer holds the temporary areas that move and copy defined during the run.
void RunEditor(AreaListing& listing, AreaTable& areas);

}  // namespace kvl
