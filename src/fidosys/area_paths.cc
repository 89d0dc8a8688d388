// Resolution and test of the area paths at start-up.
#include "fidosys/area_paths.h"

#include <cctype>
#include <string_view>

#include "platform/drives.h"
#include "platform/held_directories.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"

namespace kvl {
namespace {

// Longest DOS path, and the widths of the two fields it is split into.
constexpr std::size_t kMaxPath = 64;
constexpr std::size_t kMaxParent = 56;
constexpr std::size_t kMaxDirName = 12;

char DriveLetter(const std::string& path) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

std::string WithoutRootBackslash(std::string dir) {
  if (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\') dir.pop_back();
  return dir;
}

// The current directory of a drive, "" when it does not exist.
std::string CurrentDirOf(char letter) {
  std::string dir = dos::GetCurrentDir(letter - 64);
  dos::TakeIoResult();
  return dir;
}

// A drive-relative path on cur's own drive ("C:UPLOADS" while the program
// stands on C) is kept as it was given: drive C stays in cur for the whole
// run, so the text goes on naming the directory below cur.
bool RelativeOnDriveOf(const std::string& path, const std::string& cur) {
  return HasDrive(path) && (path.size() < 3 || path[2] != '\\') && DriveLetter(path) == DriveLetter(cur);
}

// A path in the stored form written whole: a drive, then components each
// after one backslash, none of them empty, "." or "..". Its absolute form is
// itself, whatever the current directories.
bool IsWrittenWhole(const std::string& path) {
  if (path.size() < 4 || path[1] != ':' || path[2] != '\\' || path[0] < 'A' || path[0] > 'Z') return false;
  std::size_t start = 3;
  for (std::size_t i = 3; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\') continue;
    const std::string_view part(path.data() + start, i - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = i + 1;
  }
  return true;
}

// Tests one area and stores its split; false with the reason written. check
// (when wanted) gets the path tested and what became of it.
bool CheckArea(AreaRecord& record, const std::string& path, const std::string& cur, AreaPathCheck* check) {
  const std::string given = StoredAreaPath(path);
  const bool whole = IsWrittenWhole(given);
  std::string made;
  if (!whole) made = UpperAscii(AbsoluteAreaPath(path, cur));
  const std::string& absolute = whole ? given : made;
  const bool keptRelative = !whole && RelativeOnDriveOf(given, cur);
  const SplitPath split = SplitAreaPath(keptRelative ? given : absolute);
  const std::string shown = split.parent + split.name;
  if (check != nullptr) {
    check->path = shown;
    check->tested = keptRelative ? absolute : shown;
  }

  // A path cut to fit would name another directory: such an area is refused.
  if (shown.size() > kMaxPath || split.parent.size() > kMaxParent || split.name.size() > kMaxDirName) {
    WriteLine(shown + " PATH TOO LONG");
    if (check != nullptr) check->problem = "PATH TOO LONG";
    return false;
  }

  std::string restore;
  if (HasDrive(shown) && DriveLetter(shown) != DriveLetter(cur)) restore = CurrentDirOf(DriveLetter(shown));

  // A root is tested with its backslash ("D:" alone names D's current
  // directory). A path kept relative is tested below cur, not below wherever
  // the test of an earlier area on this drive has left it.
  const bool root = split.parent.empty() && shown.size() == 2;
  std::string rootTested;
  if (root) rootTested = shown + '\\';
  const std::string& tested = root ? rootTested : keptRelative ? absolute : shown;
  // The test is whether the directory could be made current; since no
  // drive's directory is changed by it, there is none to set back, but a
  // drive whose current directory could not be made current again still
  // fails its areas, as it would after a change.
  bool usable = true;
  std::string onDisk;
  if (!dos::CanEnterDirectory(tested, &onDisk)) {
    WriteLine(shown + " NOT FOUND");
    if (check != nullptr) check->problem = "NOT FOUND";
    usable = false;
  }
  if (!restore.empty() && !dos::CanEnterDirectory(restore)) {
    WriteLine("Unable to Restore: " + restore);
    if (usable && check != nullptr) check->problem = "Unable to Restore: " + restore;
    usable = false;
  }
  if (!usable) return false;
  // From now on the area is this directory, whatever its path names later.
  dos::HoldDirectory(tested);

  // The folder is shown to the operator (the editor's header, the menu): its
  // directories keep the case they have on disk, as every other DOS path
  // made from a host name does. The reader's capitals only find them. A path
  // kept relative stays as it was given.
  if (!keptRelative && !split.parent.empty() && onDisk.size() == shown.size()) {
    const std::size_t cut = split.parent.size();
    record.ParentPath = std::string_view(onDisk).substr(0, cut);
    record.DirName = std::string_view(onDisk).substr(cut);
  } else {
    record.ParentPath = split.parent;
    record.DirName = split.name;
  }
  if (check != nullptr) {
    check->path = record.ParentPath.str() + record.DirName.str();
    check->usable = true;
  }
  return true;
}

}  // namespace

std::string AbsoluteAreaPath(const std::string& path, const std::string& cur) {
  const std::string base = WithoutRootBackslash(cur);
  std::string p = dos::WithBackslashes(path);
  if (!HasDrive(p) && (p.empty() || p[0] != '\\')) {
    p = base + "\\" + p;
  } else if (HasDrive(p) && (p.size() < 3 || p[2] != '\\')) {
    // Drive-relative: below that drive's current directory (on cur's own
    // drive below cur, which is what DOS would take it for at this moment).
    const std::string dir =
        DriveLetter(p) == DriveLetter(base) ? base : WithoutRootBackslash(CurrentDirOf(DriveLetter(p)));
    if (dir.empty()) return p;
    p = dir + "\\" + p.substr(2);
  }
  if (p[0] == '\\') p = base.substr(0, 2) + p;
  int error = 0;
  const std::string full = dos::FullDosPath(p, &error);
  return error == 0 && !full.empty() ? full : p;
}

SplitPath SplitAreaPath(std::string absolute) {
  while (!absolute.empty() && absolute.back() == '\\') absolute.pop_back();
  SplitPath split;
  const std::size_t k = absolute.rfind('\\');
  if (k == std::string::npos) {
    split.name = absolute;
  } else {
    split.parent = absolute.substr(0, k + 1);
    split.name = absolute.substr(k + 1);
  }
  return split;
}

bool ResolveAreaPaths(AreaTable& areas, const ReaderNotes& notes, bool& problem,
                      std::vector<AreaPathCheck>* checks) {
  // The directories that hold the areas are resolved once for all of them.
  dos::LookupScope scope;
  // The areas are the directories this check finds.
  dos::ReleaseHeldDirectories();
  const std::string cur = dos::GetCurrentDir(0);
  dos::TakeIoResult();
  for (int slot = 0; slot <= areas.LastArea; ++slot) {
    AreaRecord* record = areas.Area(slot);
    if (record == nullptr || record->ParentPath.empty()) continue;
    const std::size_t index = static_cast<std::size_t>(slot);
    const std::string& path =
        index < notes.FullPaths.size() && !notes.FullPaths[index].empty() ? notes.FullPaths[index]
                                                                           : record->ParentPath.str();
    AreaPathCheck* check = nullptr;
    if (checks != nullptr) {
      check = &checks->emplace_back();
      check->slot = slot;
      check->description = record->AreaDescription.str();
    }
    if (!CheckArea(*record, path, cur, check)) {
      areas.Slots[slot].reset();
      problem = true;
    }
  }
  if (!dos::ChangeDir(cur)) {
    dos::TakeIoResult();
    WriteLine("Unable to Restore: " + cur);
    problem = true;
    return false;
  }
  return true;
}

}  // namespace kvl
