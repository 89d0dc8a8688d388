// The description an uploaded archive carries for itself (FILE_ID.DIZ,
// DESC.SDI), as one description line: taken when an orphan is adopted and
// the USE DIZ setting is on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/area_table.h"

namespace kvl {

// The text of a description file as one line: line ends and runs of blanks
// and tabs become one blank, colour and other escape sequences and every
// other control byte are left out, a Ctrl-Z ends the text, blanks at both
// ends are dropped, and the line is cut to `width` characters.
std::string DescriptionOfDiz(std::string_view text, std::size_t width);

// The description an orphan that is adopted gets: with USE DIZ on, that of
// the archive at dosPath, cut to DescriptionFieldWidth(); empty when the
// setting is off, when the file is no archive or has no description file,
// or when it cannot be read within the bounds (an encrypted, damaged or
// hostile archive). Without sysop rights only a file directly in an area's
// directory is read (CallerReach): a link to an archive elsewhere gives
// nothing.
std::string AdoptedDescription(const std::string& dosPath);

}  // namespace kvl
