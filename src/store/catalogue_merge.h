// Lines another program added to FILES.BBS while the area was open (the
// BBS's upload processor, a file-echo tosser): taken into the listing, so
// that the write-back keeps them.
#pragma once

#include <string>

#include "platform/file_stamp.h"
#include "platform/text_file.h"
#include "store/listing.h"

namespace kvl {

// Reads the lines of the area's FILES.BBS (catalogue: the file held open)
// that follow the bytes known of it (known: what was read of it before; the
// added bytes begin at appendedAt, as Against found), parses them as
// catalogue lines and adds them after the listing's last entry, matched
// against the directory as the loader matches: a file present in the
// directory is Present, unless an earlier line already took it; a file the
// listing shows as an orphan becomes that line's Present entry (the orphan's
// own entry goes); any other is Missing. No more lines are read than the
// listing has room for. Returns the number of lines taken in (read receives
// what is now known of the file), or -1 (nothing changed) when they cannot
// be read or would not fit the listing.
int TakeInAppendedLines(AreaListing& listing, const std::string& folder, dos::TextReader& catalogue,
                        const dos::FileOrigin& known, uint64_t appendedAt, dos::FileOrigin& read);

}  // namespace kvl
