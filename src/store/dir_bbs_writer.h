// Writes an area's one-line description to its DIR.BBS.
#pragma once

#include <string>

#include "platform/file_stamp.h"
#include "store/files_bbs_writer.h"

namespace kvl {

// result 0 written; 1 temporary not created; 2 write failed; 3 Ctrl-Z or close
// failed; 4 rename into place failed; 5 clean-up after 1..3 failed. `how` and
// `written` as for WriteFilesBbs.
void WriteDirBbs(const std::string& description, const std::string& folder, int& result,
                 const CatalogueWrite& how = {}, dos::FileOrigin* written = nullptr);

}  // namespace kvl
