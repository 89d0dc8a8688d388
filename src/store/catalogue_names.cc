// Replacing a catalogue under the name it has on disk.
#include "store/catalogue_names.h"

#include "records/settings.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"

namespace kvl {
namespace {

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

}  // namespace

CatalogueNames NamesFor(const std::string& folder, const std::string& stem, const std::string& temporaryName) {
  CatalogueNames names;
  names.temporary = folder + "\\" + temporaryName;
  std::string onDisk = dos::OnDiskName(folder + "\\" + stem + ".BBS");
  if (const std::size_t cut = onDisk.find_last_of("\\/"); cut != std::string::npos) onDisk.erase(0, cut + 1);
  if (onDisk.empty()) onDisk = stem + ".BBS";
  names.catalogue = folder + "\\" + onDisk;
  names.backup = folder + "\\" + BackupNameOf(onDisk);
  return names;
}

void RetireCatalogue(const CatalogueNames& names) {
  // Each delete finds one spelling of the backup name; a second spelling
  // would block the rename below.
  for (int spellings = 0; spellings < 8 && dos::DeleteFile(names.backup); ++spellings) {
  }
  dos::TakeIoResult();
  if (settings.NoBak) {
    dos::DeleteFile(names.catalogue);
  } else {
    dos::RenameFile(names.catalogue, names.backup, dos::NewName::AsGiven);
  }
  dos::TakeIoResult();
}

bool PutInPlace(const std::string& folder, const CatalogueNames& names) {
  if (!dos::RenameFile(names.temporary, names.catalogue, dos::NewName::AsGiven)) return false;
  dos::TakeIoResult();
  // The new entry must be on disk before the program goes on; a directory that
  // cannot be synced leaves the catalogue in place all the same.
  dos::SyncDirectory(folder.size() == 2 && folder[1] == ':' ? folder + "\\" : folder);
  dos::TakeIoResult();
  return true;
}

}  // namespace kvl
