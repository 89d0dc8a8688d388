// One operation's memory of the directories it looks names up in. Finding a
// DOS name that is not spelled as on disk means reading its directory to
// compare every name ignoring case; an operation over many files of a few
// directories (a load, a write-back, a move, an export, the start-up check
// of the areas) would read the same directory again for every name. While a
// LookupScope lives, a directory read once is kept as an index of its names,
// and the directories above a path, once resolved, are kept too. The
// program's own changes (files made, renamed, linked, removed) update the
// index. Changes by anyone else are looked for whenever the operation has
// waited (for a key, or a pause): the first use of a kept directory after a
// wait compares its stamp (device, inode, modification and change time) with
// the one it was read with, and reads it again when they differ; the
// directories above a path are resolved again. Scopes nest; when the
// outermost one ends, everything it kept is forgotten.
//
// Each of the two kinds of news has one way in. Every call that adds,
// renames or removes a name goes through platform/host_calls.cc, whose
// wrappers note it (tools/host_call_check, run by make test, fails on such a
// call anywhere else in src/). Every wait ends in NoteWaitEnded: a key read
// (term's GetKey), a pause (Delay) and a command run by the command
// interpreter.
#pragma once

#include <string>

namespace kvl::dos {

class LookupScope {
 public:
  LookupScope();
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;
};

// The program has waited for a key or a pause: what the scope keeps is
// checked before its next use.
void NoteWaitEnded();

// The names the scope keeps of one directory (a DOS path) are let go: an
// operation done with them while an outer scope lives on (the load of each
// area of an export) does not hold them to the outer scope's end.
void LetGoOfNames(const std::string& dosFolder);

// Counts of the costly host calls, for the tests that guard against an
// operation repeating them for every file: directories read whole (by a
// lookup ignoring case or by a directory search), changes of the working
// directory, the stats of a directory search, and the tests of whether a
// directory can be entered that walk its whole host path.
enum class CountedCall { DirectoryRead, ChangeDirectory, SearchStat, PathAccessCheck };
int CallCount(CountedCall call);
void ResetCallCounts();

}  // namespace kvl::dos
