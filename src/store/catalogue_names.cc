// The names of a catalogue, its backup and the writers' temporary files.
#include "store/catalogue_names.h"

#include "platform/file_ops.h"
#include "store/catalogue_format.h"

namespace kvl {
namespace {

constexpr std::string_view kTemporaryNames[] = {"$FILE$.$$$", "$DIR$.$$$", "$FILE$.BB$"};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

char WithCaseOf(char letter, char model) {
  if (IsLower(model) && letter >= 'A' && letter <= 'Z') return static_cast<char>(letter - 'A' + 'a');
  return letter;
}

// "files.bbs" gives "files.bak", "Files.Bbs" gives "Files.Bak".
std::string BackupNameOf(const std::string& onDisk) {
  std::string backup = onDisk;
  const std::size_t point = backup.rfind('.');
  const char* bak = "BAK";
  for (std::size_t i = 0; i < 3 && point != std::string::npos && point + 1 + i < backup.size(); ++i) {
    backup[point + 1 + i] = WithCaseOf(bak[i], backup[point + 1 + i]);
  }
  return backup;
}

// The name a catalogue has on disk in folder, or its upper-case form.
std::string OnDiskOrNew(const std::string& folder, const std::string& name) {
  std::string onDisk = dos::OnDiskName(folder + "\\" + name);
  if (const std::size_t cut = onDisk.find_last_of("\\/"); cut != std::string::npos) onDisk.erase(0, cut + 1);
  return onDisk.empty() ? name : onDisk;
}

}  // namespace

CatalogueNames NamesFor(const std::string& folder, const std::string& stem, const std::string& temporaryName) {
  CatalogueNames names;
  names.folder = folder;
  names.temporary = folder + "\\" + temporaryName;
  const std::string onDisk = OnDiskOrNew(folder, stem + ".BBS");
  names.catalogue = folder + "\\" + onDisk;
  names.backup = folder + "\\" + BackupNameOf(onDisk);
  names.sibling = folder + "\\" + OnDiskOrNew(folder, stem == "DIR" ? "FILES.BBS" : "DIR.BBS");
  return names;
}

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when name is upper in another case (upper is in capitals).
bool EqualsUpper(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Upper(name[i]) != upper[i]) return false;
  }
  return true;
}

}  // namespace

bool IsCatalogueFileName(std::string_view name) {
  // Every directory entry is asked: the length settles most of them.
  if (name.size() != 9 && name.size() != 7) return false;
  return EqualsUpper(name, "FILES.BBS") || EqualsUpper(name, "FILES.BAK") || EqualsUpper(name, "DIR.BBS") ||
         EqualsUpper(name, "DIR.BAK");
}

bool IsWriterTemporaryName(std::string_view name) {
  for (std::string_view family : kTemporaryNames) {
    if (name.size() != family.size() || !EqualsUpper(name.substr(0, family.size() - 1), family.substr(0, family.size() - 1))) {
      continue;
    }
    const char last = name.back();
    if (last == '$' || (last >= '0' && last <= '9')) return true;
  }
  return false;
}

}  // namespace kvl
