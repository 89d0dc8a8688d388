// The names under which a catalogue is replaced. DOS names are
// case-insensitive and the host's are not: a catalogue keeps the exact name it
// has on disk ("files.bbs" stays "files.bbs", its backup becomes "files.bak");
// a new one is written in upper case. The writers' temporary files are made
// under hidden names nobody can take in advance; their messages name them by
// the traditional "$file$.$$$", "$dir$.$$$" and "$file$.bb$", and files under
// those names and their old families ("$file$.$$0" to "$file$.$$9") are
// never listed (an upload, or what an older run left).
#pragma once

#include <string>
#include <string_view>

namespace kvl {

struct CatalogueNames {
  std::string folder;     // the area's directory, as the caller gave it
  std::string temporary;  // folder\$file$.$$$: the name messages show
  std::string written;    // the hidden file the new text is written to (CreateTemporary)
  std::string catalogue;  // folder\ + the on-disk name, or the upper-case name
  std::string backup;     // folder\ + the backup name in the catalogue's case
  std::string sibling;    // the directory's other catalogue (DIR.BBS beside FILES.BBS)
  // KeepBackup: the backup is replaced once the new catalogue is in place,
  // by pendingBackup (a hidden second name of the old catalogue; "" none).
  bool backupDue = false;
  std::string pendingBackup;
  // The catalogue is new: PutInPlace never replaces one that has appeared
  // meanwhile, and says so (appeared).
  bool mustBeNew = false;
  bool appeared = false;
};

// stem "FILES" or "DIR"; temporaryName "$file$.$$$", "$dir$.$$$" or
// "$file$.bb$".
CatalogueNames NamesFor(const std::string& folder, const std::string& stem, const std::string& temporaryName);

// True for a name (any case) of the writers' own: a catalogue (FILES.BBS,
// FILES.BAK, DIR.BBS, DIR.BAK) or a member of a temporary family. The loader
// lists none of them, and no export may write over one.
bool IsCatalogueFileName(std::string_view name);
bool IsWriterTemporaryName(std::string_view name);

}  // namespace kvl
