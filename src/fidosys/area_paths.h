// Every area path made absolute, split into ParentPath and DirName, and its
// directory tested, without leaving any drive in another directory.
#pragma once

#include <string>
#include <vector>

#include "records/area_table.h"
#include "fidosys/reader_support.h"

namespace kvl {

// The absolute form of an area path against cur, the current directory of
// the current drive ("C:\BBS", a root as "C:\"): relative paths are taken
// below cur, drive-relative ones below that drive's current directory,
// rooted ones on cur's drive; "." and ".." are resolved. Not cut to any
// length. A drive-relative path on a drive that does not exist is kept as it
// is (its test then fails).
std::string AbsoluteAreaPath(const std::string& path, const std::string& cur);

// The split of an absolute path: "C:\BBS\FILES\UPLOADS" gives "C:\BBS\FILES\"
// and "UPLOADS"; "D:\" (or "D:") gives "" and "D:".
struct SplitPath {
  std::string parent;
  std::string name;
};
SplitPath SplitAreaPath(std::string absolute);

// What the test of one area found, for the set-up check (--check).
struct AreaPathCheck {
  int slot = 0;
  std::string description;
  // The area's folder as the program uses it (in the case its directories
  // have on disk once found), or the path that failed.
  std::string path;
  // The absolute path that was tested (a path kept relative is tested below
  // the current directory).
  std::string tested;
  bool usable = false;
  // Why the area was taken out: "NOT FOUND", "PATH TOO LONG" or
  // "Unable to Restore: " and the directory.
  std::string problem;
};

// Resolves and tests every area of the table (the whole paths in notes where
// it has them, otherwise ParentPath). A drive-relative path on the current
// drive ("C:UPLOADS") is split as given and tested below cur, every other
// path is split in its absolute form. An area whose directory does not
// exist, whose path does not fit ParentPath and DirName, or whose drive's
// directory cannot be set back, is taken out of the table with a line saying
// why; problem is then set. Finally the current directory of the current
// drive is made current again: false (with its line) when that fails.
// checks, when given, gets one entry for every area tested, in slot order.
bool ResolveAreaPaths(AreaTable& areas, const ReaderNotes& notes, bool& problem,
                      std::vector<AreaPathCheck>* checks = nullptr);

}  // namespace kvl
