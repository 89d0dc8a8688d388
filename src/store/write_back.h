// The write-back of an area's catalogues when the BBS may have written them
// too. Before FILES.BBS (or DIR.BBS) is replaced, the file on disk is
// compared with what the program loaded or last wrote. Lines another program
// added at the end are taken into the listing and written with it; any other
// change is the operator's to decide, and the version that loses is kept as
// the backup, even under NO BAK. Nothing another program wrote is lost.
#pragma once

#include <string>

#include "records/area_table.h"
#include "store/listing.h"

namespace kvl {

// Writes the listing to the area's FILES.BBS (the writer's codes and
// messages, row 10). Lines added on disk meanwhile are taken in first, with
// a note on row 24; a catalogue changed otherwise brings a question on row
// 24: Y writes the listing over it (the changed file becomes FILES.BAK), N
// keeps it and writes the listing to FILES.BAK instead (the listing's
// changes are then dropped: Changed is cleared). With the caller gone
// nobody is asked: the listing is written, the changed file kept as
// FILES.BAK. On success the listing remembers the catalogue it wrote.
void WriteBackFilesBbs(AreaListing& listing, const std::string& folder, int& result);

// Writes the description to the area's DIR.BBS (the writer's codes). A
// DIR.BBS changed on disk since the record's DirBbsOrigin brings the same
// question; N keeps it, writes the description to DIR.BAK and gives the
// record the description on disk. record may be null (no check then).
void WriteBackDirBbs(AreaRecord* record, const std::string& description, const std::string& folder, int& result);

}  // namespace kvl
