// Builds an area's listing from its directory and its FILES.BBS.
#pragma once

#include <string>

#include "store/listing.h"

namespace kvl {

// What the listing is loaded for. Editing remembers the catalogue as it was
// read (listing.Origin: every byte's digest and the file's stamp) so that
// the write-back can tell whether anyone changed it; an export writes the
// listing out and compares nothing, so it reads only the lines it lists.
enum class LoadFor { Editing, Export };

// folder: the area's directory without a trailing backslash (C:\FILES\UPLOADS,
// or C: for a root). result 0: built; 1: a limit was passed or memory ran out.
void LoadArea(AreaListing& listing, const std::string& folder, int& result, LoadFor purpose = LoadFor::Editing);

}  // namespace kvl
