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

// The temporary name of a family member, in the folder.
std::string MemberPath(const std::string& folder, const std::string& firstPath, int member) {
  const std::string leaf = firstPath.substr(folder.size() + 1);
  return folder + "\\" + TemporaryFamilyMember(leaf, member);
}

}  // namespace

bool CreateTemporary(CatalogueNames& names, dos::TextWriter& out) {
  const std::string first = names.temporary;
  for (int member = 0; member < kTemporaryFamilySize; ++member) {
    const std::string path = MemberPath(names.folder, first, member);
    if (out.Create(path, dos::NewName::AsGiven)) {
      dos::TakeIoResult();
      names.temporary = path;
      if (!out.TakeModeAndOwnerOf(names.catalogue)) out.TakeModeAndOwnerOf(names.sibling);
      dos::TakeIoResult();
      return true;
    }
    // A name that is taken belongs to someone else: the next one is tried.
    // Any other failure is the directory's, and no other name would do.
    const int error = dos::TakeIoResult();
    if (!dos::EntryExists(path)) {
      dos::SetIoResult(error);
      return false;
    }
  }
  dos::SetIoResult(dos::kAccessDenied);
  return false;
}

bool KeepBackup(const CatalogueNames& names, std::string* failedName, bool evenUnderNoBak) {
  // Each removal finds one spelling of the backup name; a second spelling
  // would block the new backup.
  int spellings = 0;
  while (spellings < 8 && dos::RemoveOwnFile(names.backup)) ++spellings;
  int error = dos::TakeIoResult();
  if (error == dos::kFileNotFound) error = dos::kOk;
  if (error == dos::kOk && (!settings.NoBak || evenUnderNoBak) && dos::FileExists(names.catalogue)) {
    dos::LinkOrCopy(names.catalogue, names.backup);
    error = dos::TakeIoResult();
  }
  if (error == dos::kOk) return true;
  if (failedName != nullptr) *failedName = names.backup;
  dos::SetIoResult(error);
  return false;
}

bool PutInPlace(const CatalogueNames& names) {
  if (!dos::ReplaceFile(names.temporary, names.catalogue)) {
    const int error = dos::TakeIoResult();
    dos::RemoveOwnFile(names.temporary);
    dos::SetIoResult(error);
    return false;
  }
  dos::TakeIoResult();
  // The new entry must be on disk before the program goes on; a directory that
  // cannot be synced leaves the catalogue in place all the same.
  dos::SyncDirectory(DirectoryOf(names.folder));
  dos::TakeIoResult();
  return true;
}

CatalogueStyle StyleFor(const std::string& firstLineEnd) {
  CatalogueStyle style;
  if (!firstLineEnd.empty()) style.lineEnd = firstLineEnd;
  style.ctrlZ = settings.WriteEof && style.lineEnd != "\n";
  return style;
}

}  // namespace kvl
