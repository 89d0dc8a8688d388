// Inside the platform layer: DOS paths taken apart and found on the host.
// Every component is looked up exactly first, then ignoring ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kvl::dos::detail {

// An absolute DOS path: the drive letter and the components below its root,
// "." and ".." already resolved.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;
};

// Takes a DOS path apart against the current directories ("\" and "/" both
// separate). 0, or 15 for a drive that does not exist.
int ParseDosPath(const std::string& dosPath, DosPath& out);
// "C:\A\B"; the root as "C:\".
std::string FormatDosPath(char drive, const std::vector<std::string>& parts);

struct ResolvedPath {
  char drive = 'C';
  std::string host;        // host path of the whole path
  std::string hostParent;  // host directory that holds the last component
  std::string leaf;        // on-disk name when it exists, else the new name
  std::string written;     // the last component as the caller wrote it
  std::vector<std::string> parts;  // components, existing ones in on-disk case
  bool exists = false;     // the last component (or the root) was found
  bool isRoot = false;     // the path is the drive's root
  // The lstat of the last component, when the lookup made one (it exists
  // under the very name it was asked for): callers need not ask again.
  bool leafKnown = false;
  struct stat leafInfo {};
};

// How the last component of a path is looked for. Existing: under its exact
// name first (an lstat, kept for the caller), then in any case. New: a name
// about to be made by a call that never replaces (an exclusive create, a
// no-replace rename); that call finds the exact name taken itself, so the
// name is only looked for in any case (in a scope mostly without a call).
// Unlooked: not at all; the caller tries the name as written itself (an
// open) and looks it up only when that finds nothing. The result then says
// nothing about the last component: `leaf` is the name as written.
// Listed: among the names a scope keeps of the directory, without a call,
// where it keeps them unchanged since it read them; elsewhere as Existing.
// The caller asks the host about the entry itself (the start-up test of
// the areas, whose directories lie side by side).
enum class LeafLookup { Existing, New, Unlooked, Listed };

// Finds a DOS path on the host. 0 when everything above the last component
// exists as directories (`exists` tells about the last one), 3 when a parent
// is missing or not a directory, 15 for a bad drive. A last component that is
// not found becomes the new name, upper-cased when upperCaseNew.
int ResolvePath(const std::string& dosPath, ResolvedPath& out, bool upperCaseNew = true,
                LeafLookup leafLookup = LeafLookup::Existing);

// In a lookup scope, for a path written whole ("C:\A\B\NAME", the drive in
// capitals): the directory above its last component where the scope has
// resolved it already, and that component (a view into dosPath). Null
// otherwise: the caller resolves the path.
struct ResolvedDirectory;
const ResolvedDirectory* KeptParentOfPlainPath(std::string_view dosPath, std::string_view& leaf);

// Looks a name up in a host directory: the exact name first, then any entry
// equal ignoring ASCII case (the smallest in byte order when several are).
// 0 with the on-disk name, 2 when there is none, another DOS error when the
// directory cannot be read. Inside a LookupScope the directory is read once
// for all the names of the operation. info (when given) receives the lstat of
// an exact hit, and known tells whether it did.
// exact: Stat asks for the exact name first (an lstat); AmongOthers gives it
// no call of its own, it is looked for with the other spellings; Absent: the
// caller found nothing under it just now; Listed: as AmongOthers where a
// scope keeps the directory's names unchanged since it read them, else as
// Stat.
enum class ExactName { Stat, AmongOthers, Absent, Listed };
int LookUpEntry(const std::string& hostDir, const std::string& name, std::string& onDisk,
                struct stat* info = nullptr, bool* known = nullptr, ExactName exact = ExactName::Stat);

std::string JoinHost(const std::string& dir, const std::string& name);
// True when the host path names a directory (a link to one included).
bool IsDirectory(const std::string& hostPath);
// The same for a resolved path, without asking again when its lookup saw the
// entry itself.
bool IsDirectoryEntry(const ResolvedPath& path);
// The lstat of a resolved path's existing last component: the one its lookup
// made, or a new one. False (errno set) when it fails.
bool LeafInfo(const ResolvedPath& path, struct stat& info);
std::string UpperAscii(std::string_view text);
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kvl::dos::detail
