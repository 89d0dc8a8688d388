// What the fuzz targets share: the temporary BBS tree they work in, the
// program state put back before every input, and the check that stops a run
// when a property of the code does not hold.
#pragma once

#include <string>
#include <vector>

#include "fuzz/archive.h"

namespace kvl::fuzz {

// The tree of the process: a fresh directory mapped as drive C (KVLDRIVES),
// made once and removed at the end of the process.
class FuzzTree {
 public:
  static FuzzTree& Get();
  // Empties the tree, makes its root the current directory (C:\) again and
  // puts the program state back as a fresh start has it: built-in settings,
  // no I/O result, the caller not gone.
  void Reset();
  // Writes the files of an archive into the tree. Names are made safe: empty,
  // "." and ".." components are dropped, so that nothing lands outside it.
  // Every file gets one fixed date, so that a run does not depend on the day.
  void Write(const std::vector<ArchiveFile>& files) const;
  const std::string& Root() const { return root_; }

 private:
  FuzzTree();
  std::string root_;
};

// Stops the run (abort, so that the fuzzer saves the input) when a property
// that must hold does not.
void Check(bool holds, const char* what);

}  // namespace kvl::fuzz
