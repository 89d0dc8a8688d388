// The offered areas' directories, resolved once, and the tests against them.
#include "store/area_confinement.h"

#include <algorithm>

#include "platform/drives.h"
#include "platform/file_ops.h"
#include "records/settings.h"
#include "store/catalogue_format.h"
#include "store/catalogue_names.h"

namespace kvl {
namespace {

std::string WithoutTrailingBackslash(std::string path) {
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// The resolved directory and the name of a resolved path.
void Split(const std::string& resolved, std::string& directory, std::string& name) {
  const std::size_t cut = resolved.rfind('\\');
  directory = resolved.substr(0, cut == std::string::npos ? 0 : cut);
  if (directory.size() == 2) directory += '\\';  // the root: "C:\"
  name = cut == std::string::npos ? resolved : resolved.substr(cut + 1);
}

bool IsProgramFileName(const std::string& name) {
  return IsCatalogueFileName(name) || IsWriterTemporaryName(name);
}

}  // namespace

AreaConfinement::AreaConfinement(const AreaTable& areas) {
  for (int n = 0; n <= areas.LastArea; ++n) {
    const AreaRecord* area = areas.Area(n);
    if (area == nullptr) continue;
    // With its backslash, a root area's "C:" is the root, not the drive's
    // current directory.
    const std::string resolved = dos::ResolvedDosPath(area->Folder() + "\\");
    if (resolved.empty()) continue;
    folders_.push_back(DosUpperCase(WithoutTrailingBackslash(resolved)));
    areaFolders_.push_back(area->Folder());
  }
}

bool AreaConfinement::IsAreaFolder(const std::string& resolvedDirectory) const {
  return AreaOfFolder(resolvedDirectory) >= 0;
}

int AreaConfinement::AreaOfFolder(const std::string& resolvedDirectory) const {
  const std::string upper = DosUpperCase(WithoutTrailingBackslash(resolvedDirectory));
  const auto found = std::find(folders_.begin(), folders_.end(), upper);
  return found == folders_.end() ? -1 : static_cast<int>(found - folders_.begin());
}

bool AreaConfinement::Holds(const std::string& dosPath) const { return !InArea(dosPath).empty(); }

std::string AreaConfinement::InArea(const std::string& dosPath) const {
  const std::string resolved = dos::ResolvedDosPath(dosPath);
  if (resolved.empty()) return "";
  std::string directory, name;
  Split(resolved, directory, name);
  const int area = name.empty() ? -1 : AreaOfFolder(directory);
  if (area < 0) return "";
  return areaFolders_[static_cast<std::size_t>(area)] + "\\" + name;
}

bool AreaConfinement::IsAreaCatalogue(const std::string& dosPath) const {
  int error = 0;
  const std::string full = dos::FullDosPath(dosPath, &error);
  if (full.empty() || error != 0) return false;
  std::string directory, name;
  // The name as written, in the directory it names once resolved ...
  Split(full, directory, name);
  if (IsProgramFileName(name)) {
    const std::string resolvedDirectory = dos::ResolvedDosPath(WithoutTrailingBackslash(directory) + "\\");
    if (!resolvedDirectory.empty() && IsAreaFolder(resolvedDirectory)) return true;
  }
  // ... and what a link of that name leads to.
  const std::string resolved = dos::ResolvedDosPath(full);
  if (resolved.empty()) return false;
  Split(resolved, directory, name);
  return IsProgramFileName(name) && IsAreaFolder(directory);
}

dos::Reach CallerReach() { return settings.Sysop ? dos::Reach::Anywhere : dos::Reach::HeldDirectories; }

}  // namespace kvl
