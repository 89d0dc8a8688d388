// How a catalogue is replaced, so that it exists at every instant and is
// always whole: the new text goes to a temporary file made new (never through
// a link, never over a file it finds under that name), with the old
// catalogue's mode, owner and group; it is put on stable storage; the backup
// is made as a second name of the old catalogue, which stays in place; then
// the temporary file takes the catalogue's name in one atomic rename, and the
// directory is synced. A crash at any point leaves the old catalogue or the
// new one.
#pragma once

#include "platform/text_file.h"
#include "store/catalogue_names.h"

namespace kvl {

// Makes the temporary file under a hidden name of its own in the folder
// (names.written; messages name names.temporary) and gives it the mode,
// owner and group of the catalogue it will replace (of the directory's other
// catalogue for a new one). What ended runs left there is removed first
// (RemoveOwnLeftovers). False (the I/O result set) when it cannot be made.
bool CreateTemporary(CatalogueNames& names, dos::TextWriter& out);

// The backup, made ready: unless NO BAK is on, the catalogue gets a hidden
// second name (a copy where the file system has no links), which becomes
// the backup only when PutInPlace has put the new catalogue in place; every
// old backup (the program's own file, read-only or not) goes then, under NO
// BAK too. The catalogue itself stays in place. False, with the I/O result
// and the name of the file, when the second name could not be made (there
// being no catalogue yet is no failure); the writer goes on all the same.
// With evenUnderNoBak the backup is made whatever NO BAK says (the version of
// a catalogue that another program wrote and the operator chose to replace).
bool KeepBackup(CatalogueNames& names, std::string* failedName = nullptr, bool evenUnderNoBak = false);

// The temporary file takes the catalogue's name in one step (without
// replacing anything when names.mustBeNew) and the directory is synced; then the backup made ready takes the backup's name.
// False (the I/O result left for the caller) when the rename failed; the
// temporary file and the backup made ready are then removed, and the old
// catalogue and its backup are untouched. A backup that cannot take its
// name does not fail the write (backupFailed receives its name).
bool PutInPlace(CatalogueNames& names, std::string* backupFailed = nullptr);

// The line end and the closing Ctrl-Z of a rewritten catalogue: the line end
// of its first line when it was read ("" for none, which gives CR LF); a
// catalogue with LF line ends is a Unix file and gets no Ctrl-Z.
struct CatalogueStyle {
  std::string lineEnd = "\r\n";
  bool ctrlZ = true;
};
CatalogueStyle StyleFor(const std::string& firstLineEnd);

}  // namespace kvl
