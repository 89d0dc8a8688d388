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
};

// result 0 written; 1 temporary file not created; 2 a write failed; 3 close
// failed; 5 rename into place failed. Messages go to row 10. On success
// `written` (when given) receives what the catalogue now is.
void WriteFilesBbs(const AreaListing& listing, const std::string& folder, int& result,
                   const CatalogueWrite& how = {}, dos::FileOrigin* written = nullptr);

}  // namespace kvl
