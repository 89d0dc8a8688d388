// The viewer's page of an archive (LIST ARCHIVES): a heading with the
// archive's type and entry count, the column titles, and one row an entry.
#pragma once

#include <string>

#include "platform/archive_reader.h"

namespace kvl {

// "ZIP 2.0 (deflation) archive, 3 entries"; a listing cut short by a bound
// or by damage says so after the count.
std::string ArchiveHeading(const dos::ArchiveContents& contents, dos::ArchiveResult result);
// The titles above the rows.
std::string ArchiveColumnTitles();
// Size (right-aligned in 10 columns; "<DIR>" for a directory, "?" where the
// header does not tell), date (mm/dd/yy) and name; a name in UTF-8 is shown
// in CP437 ("?" for a character CP437 has not), every control byte of the
// name as ".", and the row is cut to 79 columns.
std::string ArchiveEntryRow(const dos::ArchiveMember& member);
// Whether V shows the listing: an archive whose entries could be read, all
// of them or those before a bound or damage.
bool ShowsArchiveListing(const dos::ArchiveContents& contents, dos::ArchiveResult result);

}  // namespace kvl
