// The lines of an exported area listing.
#pragma once

#include <string>

#include "store/listing.h"

namespace kvl {

// "Area 3 - Uploads from callers"
std::string ExportHeaderLine(int areaNumber, const std::string& areaDescription);

// The export line of an entry, without its line end; false for an entry that
// is left out (an orphan). showDate: the SHOW DATE setting.
bool ExportLineOf(const FileEntry& entry, bool showDate, std::string& line);

// Under LONG NAMES a file line whose name is longer than 12 bytes is
// exported as two lines: the whole name (as spelled) on a line of its own,
// then the entry's line with blanks in the name column, so that the size and
// description columns keep their places. True, with that first line, for
// such an entry; ExportLineOf then gives the second.
bool ExportNameLineOf(const FileEntry& entry, std::string& line);

// True for the comment line at which an area's export stops ("@...").
bool EndsExport(const FileEntry& entry);

}  // namespace kvl
