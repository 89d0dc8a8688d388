// The directories of the areas, held open from the moment the start-up check
// found them (or a TEMP area was made) to the end of the run. An area is the
// directory that was found, by identity, not whatever its path names later:
// the held descriptor is what the area's files are judged against.
#pragma once

#include <string>

namespace kvl::dos {

// Holds the directory a DOS folder names now ("C:\FILES\UPLOADS", "D:\" for
// a root; a link to a directory is followed, as the check follows it).
// False when it is no directory or cannot be opened. A directory held
// already (under any name) is held once.
bool HoldDirectory(const std::string& dosFolder);
// Lets every held directory go (a test's new tree; the run's end).
void ReleaseHeldDirectories();

// How far an open may reach. Anywhere: as the name leads. HeldDirectories:
// the file opened must be an entry directly in a held directory, judged on
// the descriptor after the open (so a link swapped in between cannot lead
// it elsewhere); a link to a file elsewhere is a file that cannot be
// opened (5), and nothing of it is read.
enum class Reach { Anywhere, HeldDirectories };

}  // namespace kvl::dos
