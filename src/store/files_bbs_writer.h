// Writes a listing back to the area's FILES.BBS through a temporary file.
#pragma once

#include <string>

#include "platform/file_stamp.h"
#include "store/listing.h"

namespace kvl {

// How a catalogue is written when another program changed it meanwhile.
struct CatalogueWrite {
  // The catalogue on disk is kept as the backup even under NO BAK (the
  // version that loses).
  bool keepBackup = false;
  // The text goes to the backup's name instead, and the catalogue itself is
  // not touched (the listing is the version that loses).
  bool asBackup = false;
  // The catalogue replaced is the one this write-back has just put in place
  // (written again with lines that came meanwhile): the backup made for the
  // write-back stays as it is.
  bool keepOldBackup = false;
  // There was no FILES.BBS when the write-back last looked: the new one
  // never replaces one that appears meanwhile (kFilesBbsAppeared).
  bool asNew = false;
};

// The results of WriteFilesBbs.
inline constexpr int kFilesBbsWritten = 0;
inline constexpr int kFilesBbsNotCreated = 1;   // the temporary file
inline constexpr int kFilesBbsWriteFailed = 2;
inline constexpr int kFilesBbsCloseFailed = 3;
inline constexpr int kFilesBbsNotInPlace = 5;   // the rename into place failed
// Only with CatalogueWrite::asNew: a FILES.BBS appeared while the new one was
// written (another program made it with its first lines); nothing was
// replaced or shown, and the temporary file is gone.
inline constexpr int kFilesBbsAppeared = 6;

// result one of the above. Messages go to row 10. On success
// `written` (when given) receives what the catalogue now is.
void WriteFilesBbs(const AreaListing& listing, const std::string& folder, int& result,
                   const CatalogueWrite& how = {}, dos::FileOrigin* written = nullptr);

}  // namespace kvl
