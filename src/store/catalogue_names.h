// The names under which a catalogue is replaced. DOS names are
// case-insensitive and the host's are not: a catalogue keeps the exact name it
// has on disk ("files.bbs" stays "files.bbs", its backup becomes "files.bak");
// a new one is written in upper case. The writers' temporary names are names
// an uploader could give a file too: each is one of a small family
// ("$file$.$$$", then "$file$.$$0" to "$file$.$$9"), and a name that is taken
// is never the writer's to use.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

struct CatalogueNames {
  std::string folder;     // the area's directory, as the caller gave it
  std::string temporary;  // folder\$file$.$$$ (or the family member in use): the name messages show
  std::string catalogue;  // folder\ + the on-disk name, or the upper-case name
  std::string backup;     // folder\ + the backup name in the catalogue's case
  std::string sibling;    // the directory's other catalogue (DIR.BBS beside FILES.BBS)
};

// stem "FILES" or "DIR"; temporaryName "$file$.$$$", "$dir$.$$$" or
// "$file$.bb$".
CatalogueNames NamesFor(const std::string& folder, const std::string& stem, const std::string& temporaryName);

// The members of a temporary name's family, in the order they are tried: the
// name itself, then the name with the last character of its extension
// replaced by 0 to 9.
inline constexpr int kTemporaryFamilySize = 11;
std::string TemporaryFamilyMember(std::string_view temporaryName, int member);

// True for a name (any case) of the writers' own: a catalogue (FILES.BBS,
// FILES.BAK, DIR.BBS, DIR.BAK) or a member of a temporary family. The loader
// lists none of them, and no export may write over one.
bool IsCatalogueFileName(std::string_view name);
bool IsWriterTemporaryName(std::string_view name);

}  // namespace kvl
