// What a session needs of an area directory, tried as the user the program
// runs as, for the set-up check: its catalogues can be read, and files can be
// created, renamed and removed in it (a write-back makes a new catalogue
// beside the old one and renames both). Nothing is left behind.
#pragma once

#include <string>
#include <vector>

namespace kvl::dos {

// "" when a session could read the catalogues (those of `catalogueNames`
// that exist in the directory) and write them back; otherwise what it could
// not do and the system's reason, such as "cannot create files in it:
// Permission denied". A test file with a hidden name (never listed by the
// directory search) is made, renamed and removed to find out.
std::string SessionAccessProblem(const std::string& dosDir, const std::vector<std::string>& catalogueNames);

// The user the program runs as: "nobody (uid 65534)".
std::string RunningUser();
// True when that is root, whom permission bits do not stop.
bool RunningAsRoot();

}  // namespace kvl::dos
