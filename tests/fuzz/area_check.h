// What the fuzz targets of the area sources check after a reader: the table
// is made whole by start-up's path resolution, and no drive is left in
// another directory.
#pragma once

#include "fidosys/reader_support.h"
#include "records/area_table.h"

namespace kvl::fuzz {

// Applies a karvel.cfg of the tree, if the archive holds one, to the
// program's settings (SYSOP = F, NO OF TEMP AREAS ...).
void ApplyConfigOfTree();

// Runs start-up's resolution of every area path on a table a reader built,
// and checks what it promises: the current directory is the start directory
// again, and every area left has a directory name and a path that fit.
void ResolveAndCheck(AreaTable& areas, const ReaderNotes& notes);

}  // namespace kvl::fuzz
