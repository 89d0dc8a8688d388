// Writes a listing back to the area's FILES.BBS through a temporary file.
#pragma once

#include <string>

#include "store/listing.h"

namespace kvl {

// result 0 written; 1 temporary file not created; 2 a write failed; 3 close
// failed; 5 rename into place failed. Messages go to row 10.
void WriteFilesBbs(const AreaListing& listing, const std::string& folder, int& result);

}  // namespace kvl
