// Writes an area's one-line description to its DIR.BBS.
#pragma once

#include <string>

#include "platform/file_stamp.h"
#include "store/files_bbs_writer.h"

namespace kvl {

// The results of WriteDirBbs.
inline constexpr int kDirBbsWritten = 0;
inline constexpr int kDirBbsWriteFailed = 2;
inline constexpr int kDirBbsCloseFailed = 3;   // the Ctrl-Z or the close
inline constexpr int kDirBbsNotInPlace = 4;    // the rename into place failed
// The temporary file could not be made (so not removed either: 1, a clean-up
// that worked after a failed create, never happens), or not removed after a
// failure.
inline constexpr int kDirBbsNotCleanedUp = 5;

// result one of the above. `how` and `written` as for WriteFilesBbs.
void WriteDirBbs(const std::string& description, const std::string& folder, int& result,
                 const CatalogueWrite& how = {}, dos::FileOrigin* written = nullptr);

}  // namespace kvl
