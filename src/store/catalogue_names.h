// The names under which a catalogue is replaced. DOS names are
// case-insensitive and the host's are not: a catalogue keeps the exact name it
// has on disk ("files.bbs" stays "files.bbs", its backup becomes "files.bak");
// a new one is written in upper case.
#pragma once

#include <string>

namespace kvl {

struct CatalogueNames {
  std::string temporary;  // folder\$file$.$$$ : the name messages show
  std::string catalogue;  // folder\ + the on-disk name, or the upper-case name
  std::string backup;     // folder\ + the backup name in the catalogue's case
};

// stem "FILES" or "DIR"; temporaryName "$file$.$$$" or "$dir$.$$$".
CatalogueNames NamesFor(const std::string& folder, const std::string& stem, const std::string& temporaryName);

// Retires the old catalogue: every backup goes, then the catalogue becomes the
// backup (or is deleted under NO BAK). Failures are ignored (there may be no
// catalogue yet); the rename into place finds out if the way is not clear.
void RetireCatalogue(const CatalogueNames& names);

// Renames the temporary file into place and makes the directory's entries
// stable. False when the rename failed; the I/O result is then left for the
// caller.
bool PutInPlace(const std::string& folder, const CatalogueNames& names);

}  // namespace kvl
