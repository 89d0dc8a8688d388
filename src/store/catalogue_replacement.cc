// The steps of a catalogue's replacement.
#include "store/catalogue_replacement.h"

#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "records/settings.h"

namespace kvl {
namespace {

// A directory's folder for the directory operations: a root area's "C:" is
// its root, not the drive's current directory.
std::string DirectoryOf(const std::string& folder) {
  return folder.size() == 2 && folder[1] == ':' ? folder + "\\" : folder;
}

// How many hidden names are drawn before a directory is taken to refuse
// new files.
constexpr int kHiddenAttempts = 8;

}  // namespace

bool CreateTemporary(CatalogueNames& names, dos::TextWriter& out) {
  dos::RemoveOwnLeftovers(names.folder);
  for (int attempt = 0; attempt < kHiddenAttempts; ++attempt) {
    const std::string path = dos::NewHiddenName(names.folder);
    if (out.Create(path, dos::NewName::AsGiven)) {
      dos::TakeIoResult();
      names.written = path;
      if (!out.TakeModeAndOwnerOf(names.catalogue)) out.TakeModeAndOwnerOf(names.sibling);
      dos::TakeIoResult();
      return true;
    }
    // A hidden name is taken only by chance: another is drawn. Any other
    // failure is the directory's, and no other name would do.
    const int error = dos::TakeIoResult();
    if (!dos::EntryExists(path)) {
      dos::SetIoResult(error);
      return false;
    }
  }
  dos::SetIoResult(dos::kAccessDenied);
  return false;
}

bool KeepBackup(CatalogueNames& names, std::string* failedName, bool evenUnderNoBak) {
  names.backupDue = true;
  names.pendingBackup.clear();
  if ((settings.NoBak && !evenUnderNoBak) || !dos::FileExists(names.catalogue)) return true;
  int error = dos::kOk;
  for (int attempt = 0; attempt < kHiddenAttempts; ++attempt) {
    const std::string hidden = dos::NewHiddenName(names.folder);
    if (dos::LinkOrCopy(names.catalogue, hidden)) {
      dos::TakeIoResult();
      names.pendingBackup = hidden;
      return true;
    }
    error = dos::TakeIoResult();
    if (!dos::EntryExists(hidden)) break;
  }
  if (failedName != nullptr) *failedName = names.backup;
  dos::SetIoResult(error);
  return false;
}

namespace {

// The old backup goes (each removal finds one spelling of its name; a second
// spelling would block the new one) and the backup made ready takes its name.
void ReplaceBackup(CatalogueNames& names, std::string* backupFailed) {
  int spellings = 0;
  while (spellings < 8 && dos::RemoveOwnFile(names.backup)) ++spellings;
  int error = dos::TakeIoResult();
  if (error == dos::kFileNotFound) error = dos::kOk;
  if (error == dos::kOk && !names.pendingBackup.empty() &&
      !dos::RenameFile(names.pendingBackup, names.backup, dos::NewName::AsGiven)) {
    error = dos::TakeIoResult();
  }
  if (error != dos::kOk) {
    if (!names.pendingBackup.empty()) dos::RemoveOwnFile(names.pendingBackup);
    dos::TakeIoResult();
    if (backupFailed != nullptr) *backupFailed = names.backup;
  }
  names.pendingBackup.clear();
  names.backupDue = false;
}

}  // namespace

bool PutInPlace(CatalogueNames& names, std::string* backupFailed) {
  names.appeared = false;
  const bool placed = names.mustBeNew ? dos::RenameFile(names.written, names.catalogue, dos::NewName::AsGiven)
                                      : dos::ReplaceFile(names.written, names.catalogue);
  if (!placed) {
    const int error = dos::TakeIoResult();
    names.appeared = names.mustBeNew && error == dos::kAccessDenied && dos::EntryExists(names.catalogue);
    dos::RemoveOwnFile(names.written);
    if (!names.pendingBackup.empty()) dos::RemoveOwnFile(names.pendingBackup);
    names.pendingBackup.clear();
    dos::SetIoResult(error);
    return false;
  }
  dos::TakeIoResult();
  // The new entry must be on disk before the program goes on; a directory that
  // cannot be synced leaves the catalogue in place all the same.
  dos::SyncDirectory(DirectoryOf(names.folder));
  dos::TakeIoResult();
  if (names.backupDue) ReplaceBackup(names, backupFailed);
  return true;
}

CatalogueStyle StyleFor(const std::string& firstLineEnd) {
  CatalogueStyle style;
  if (!firstLineEnd.empty()) style.lineEnd = firstLineEnd;
  style.ctrlZ = settings.WriteEof && style.lineEnd != "\n";
  return style;
}

}  // namespace kvl
