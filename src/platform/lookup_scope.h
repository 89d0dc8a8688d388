// One operation's memory of the directories it looks names up in. Finding a
// DOS name that is not spelled as on disk means reading its directory to
// compare every name ignoring case; an operation over many files of a few
// directories (a load, a write-back, a move, an export, the start-up check
// of the areas) would read the same directory again for every name. While a
// LookupScope lives, a directory read once is kept as an index of its names,
// and the directories above a path, once resolved, are kept too. The
// program's own changes (files made, renamed, linked, removed) update the
// index; a change by anyone else shows in the directory's stamp (device,
// inode, modification and change time), which every use checks, and the
// directory is read again. Scopes nest; when the outermost one ends,
// everything it kept is forgotten.
#pragma once

namespace kvl::dos {

class LookupScope {
 public:
  LookupScope();
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;
};

// Counts of the costly host calls, for the tests that guard against an
// operation repeating them for every file: directories read whole (by a
// lookup ignoring case or by a directory search), changes of the working
// directory, and the stats of a directory search.
enum class CountedCall { DirectoryRead, ChangeDirectory, SearchStat };
int CallCount(CountedCall call);
void ResetCallCounts();

}  // namespace kvl::dos
