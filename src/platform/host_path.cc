// Finding DOS paths on the host: each component exactly, then ignoring case.
#include "platform/host_path.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>

#include "platform/dir_index.h"
#include "platform/drive_map.h"
#include "platform/drives.h"
#include "platform/held_directory_table.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/new_files.h"
#include "platform/stop_check.h"

namespace kvl::dos {

namespace detail {

namespace {

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsDirectoryEntry(const ResolvedPath& path) {
  if (path.leafKnown && !S_ISLNK(path.leafInfo.st_mode)) return S_ISDIR(path.leafInfo.st_mode);
  return IsDirectory(path.host);
}

bool LeafInfo(const ResolvedPath& path, struct stat& info) {
  if (path.leafKnown) {
    info = path.leafInfo;
    return true;
  }
  return lstat(path.host.c_str(), &info) == 0;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperChar(c);
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  std::string joined;
  joined.reserve(dir.size() + 1 + name.size());
  joined += dir;
  if (!dir.empty() && dir.back() != '/') joined += '/';
  joined += name;
  return joined;
}

int LookUpEntry(const std::string& hostDir, const std::string& name, std::string& onDisk, struct stat* info,
                bool* known, ExactName exact) {
  if (known != nullptr) *known = false;
  if (exact == ExactName::Listed) exact = KeepsCurrentNames(hostDir) ? ExactName::AmongOthers : ExactName::Stat;
  if (exact == ExactName::Stat) {
    struct stat seen;
    if (lstat(JoinHost(hostDir, name).c_str(), &seen) == 0) {
      onDisk = name;
      if (info != nullptr) *info = seen;
      if (known != nullptr) *known = true;
      return kOk;
    }
    if (errno != ENOENT) return errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
  }
  const NameLookup lookup{hostDir, name, /*exactTried=*/exact != ExactName::AmongOthers, info, known};
  if (int error = kOk; LookUpInScope(lookup, onDisk, error)) return error;
  if (int error = kOk; ProbeCaseVariants(lookup, onDisk, error)) return error;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
  CountCall(static_cast<int>(CountedCall::DirectoryRead));
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    CheckForStop();
    std::string_view candidate = entry->d_name;
    if (!SameIgnoringCase(candidate, name)) continue;
    if (!found || candidate < onDisk) onDisk = candidate;
    found = true;
  }
  closedir(dir);
  return found ? kOk : kFileNotFound;
}

namespace {

// After a failed component the rest is kept as written, so that callers can
// still name the path they asked for.
int StopAt(ResolvedPath& out, const std::vector<std::string>& parts, std::size_t from, int error) {
  out.leafKnown = false;
  for (std::size_t j = from; j < parts.size(); ++j) {
    out.host = JoinHost(out.host, parts[j]);
    out.parts.push_back(parts[j]);
  }
  return error;
}

// The key of the directory made of the first `count` components: the DOS
// path as written, "C:\A\B", with the drive in capitals.
std::string DirectoryKey(char drive, const std::vector<std::string>& parts, std::size_t count) {
  std::size_t length = 2;
  for (std::size_t i = 0; i < count; ++i) length += 1 + parts[i].size();
  std::string key;
  key.reserve(length);
  key += drive;
  key += ':';
  for (std::size_t i = 0; i < count; ++i) {
    key += '\\';
    key += parts[i];
  }
  return key;
}

}  // namespace

namespace {

// A path written whole ("C:\A\B\NAME": a drive, a backslash before every
// component, none of them empty, "." or ".."): the offset of the backslash
// before its last component. False for any other path, which is parsed.
bool IsPlainPath(std::string_view text, std::size_t& last) {
  if (text.size() < 4 || text[1] != ':' || text[2] != '\\') return false;
  const char letter = text[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
  last = text.rfind('\\');
  if (last == 2) return false;  // a component right below the root: nothing is kept for it
  std::size_t start = 3;
  for (std::size_t i = 3; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '/') return false;
    if (i < text.size() && text[i] != '\\') continue;
    const std::string_view part = text.substr(start, i - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = i + 1;
  }
  return true;
}

// For a path written whole: the key of the directory above its last
// component, as DirectoryKey makes it from the parsed path, and that
// component.
bool SplitPlainPath(std::string_view text, std::string& key, std::string_view& leaf) {
  std::size_t last = 0;
  if (!IsPlainPath(text, last)) return false;
  const char letter = text[0];
  key.assign(1, static_cast<char>(letter >= 'a' ? letter - 32 : letter));
  key.append(text.substr(1, last - 1));
  leaf = text.substr(last + 1);
  return true;
}

}  // namespace

namespace {

// The last component, looked up in out.host, the directory above it.
int ResolveLeaf(ResolvedPath& out, const std::string& written, bool upperCaseNew, LeafLookup leafLookup) {
  std::string onDisk;
  int error = kFileNotFound;
  long pid = 0;
  if (leafLookup != LeafLookup::Unlooked && IsHiddenLeaf(written, pid)) {
    // The program's own hidden names are made and used exactly as written:
    // no other spelling of one is looked for (one lstat, never a directory
    // read of a large area; none for a name about to be made, whose
    // exclusive create finds it taken itself).
    if (leafLookup == LeafLookup::New) {
      // error stays kFileNotFound: the name is taken to be free.
    } else if (lstat(JoinHost(out.host, written).c_str(), &out.leafInfo) == 0) {
      error = kOk;
      onDisk = written;
      out.leafKnown = true;
    } else if (errno != ENOENT) {
      error = errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
    }
  } else if (leafLookup != LeafLookup::Unlooked) {
    const ExactName exact = leafLookup == LeafLookup::Existing ? ExactName::Stat
                            : leafLookup == LeafLookup::Listed ? ExactName::Listed
                                                               : ExactName::AmongOthers;
    error = LookUpEntry(out.host, written, onDisk, &out.leafInfo, &out.leafKnown, exact);
  }
  if (error != kOk && error != kFileNotFound) return StopAt(out, {written}, 0, error);
  out.written = written;
  out.hostParent = std::move(out.host);
  out.exists = error == kOk;
  out.leaf = out.exists ? std::move(onDisk) : (upperCaseNew ? UpperAscii(written) : written);
  out.host = JoinHost(out.hostParent, out.leaf);
  out.parts.push_back(out.leaf);
  return kOk;
}

}  // namespace

namespace {

// A path that names a held directory itself: found as it was held.
int ResolveHeldItself(const HeldDirectory& held, const std::string& written, ResolvedPath& out) {
  if (!StillHeld(held)) return StopAt(out, held.parts, 0, kPathNotFound);
  out.drive = held.drive;
  out.host = held.through;
  out.hostParent = ParentOfHost(held.host);
  out.parts = held.parts;
  out.leaf = held.parts.back();
  out.written = written;
  // What it is, from its descriptor (an lstat of the descriptor's entry
  // would see the entry, not the directory).
  out.exists = fstat(held.fd, &out.leafInfo) == 0 && out.leafInfo.st_nlink > 0;
  out.leafKnown = out.exists;
  return kOk;
}

}  // namespace

const ResolvedDirectory* KeptParentOfPlainPath(std::string_view dosPath, std::string_view& leaf) {
  std::size_t last = 0;
  // A NUL would cut the host path short: such a path is left to ResolvePath,
  // which refuses it.
  if (!ScopeActive() || dosPath.empty() || dosPath[0] < 'A' || dosPath[0] > 'Z' ||
      dosPath.find('\0') != std::string_view::npos || !IsPlainPath(dosPath, last)) {
    return nullptr;
  }
  // With its drive in capitals the key is the text itself up to the last
  // component: it is looked up without being made.
  const ResolvedDirectory* kept = KeptDirectory(dosPath.substr(0, last));
  if (kept != nullptr) leaf = dosPath.substr(last + 1);
  return kept;
}

int ResolvePath(const std::string& dosPath, ResolvedPath& out, bool upperCaseNew, LeafLookup leafLookup) {
  out = ResolvedPath{};
  // A NUL would cut the host path short and name another file.
  if (dosPath.find('\0') != std::string::npos) return kPathNotFound;
  // In a scope, a path written whole below a directory resolved before
  // needs no parsing.
  std::string key;
  std::string_view plainLeaf;
  if (ScopeActive() && SplitPlainPath(dosPath, key, plainLeaf)) {
    if (const ResolvedDirectory* kept = KeptDirectory(key)) {
      out.drive = key[0];
      out.host = kept->host;
      out.parts.reserve(kept->parts.size() + 1);
      out.parts = kept->parts;
      return ResolveLeaf(out, std::string(plainLeaf), upperCaseNew, leafLookup);
    }
  }
  DosPath path;
  int error = ParseDosPath(dosPath, path);
  if (error != kOk) return error;
  out.drive = path.drive;
  out.host = DriveOf(path.drive)->root;
  out.hostParent = out.host;
  if (path.parts.empty()) {
    out.isRoot = true;
    // A root area that was held: the directory held.
    if (const HeldDirectory* root = HeldPrefixOf(path.drive, path.parts, 0)) {
      out.host = root->through;
      out.hostParent = out.host;
      out.exists = StillHeld(*root);
      return kOk;
    }
    out.exists = IsDirectory(out.host);
    return kOk;
  }
  std::size_t last = path.parts.size() - 1;
  // A held directory (an area) is the directory that was held, whatever its
  // path names now: the path is found from it.
  const HeldDirectory* held = HeldPrefixOf(path.drive, path.parts, path.parts.size());
  if (held != nullptr && held->parts.size() == path.parts.size()) return ResolveHeldItself(*held, path.parts.back(), out);
  // The directories above the last component, resolved once in a scope.
  key.clear();
  if (last > 0 && ScopeActive()) key = DirectoryKey(path.drive, path.parts, last);
  if (const ResolvedDirectory* kept = key.empty() ? nullptr : KeptDirectory(key)) {
    out.host = kept->host;
    out.parts.reserve(kept->parts.size() + 1);
    out.parts = kept->parts;
  } else {
    std::size_t from = 0;
    if (held != nullptr) {
      // A directory swapped for another (or a link) since it was held is no
      // way in: its identity, where it is checked, must still be the same.
      if (!StillHeld(*held)) return StopAt(out, path.parts, 0, kPathNotFound);
      out.host = held->through;
      out.parts = held->parts;
      from = held->parts.size();
    }
    for (std::size_t i = from; i < last; ++i) {
      std::string onDisk;
      struct stat info;
      bool known = false;
      error = LookUpEntry(out.host, path.parts[i], onDisk, &info, &known);
      if (error != kOk) return StopAt(out, path.parts, i, error == kFileNotFound ? kPathNotFound : error);
      out.host = JoinHost(out.host, onDisk);
      out.parts.push_back(onDisk);
      // A directory seen as itself needs no second look; a link is followed.
      const bool directory = known && !S_ISLNK(info.st_mode) ? S_ISDIR(info.st_mode) : IsDirectory(out.host);
      if (!directory) return StopAt(out, path.parts, i + 1, kPathNotFound);
    }
    if (!key.empty()) {
      KeepResolvedDirectory(key, ResolvedDirectory{out.host, out.parts, FormatDosPath(out.drive, out.parts)});
    }
  }
  return ResolveLeaf(out, path.parts[last], upperCaseNew, leafLookup);
}

}  // namespace detail

int ToHostPath(const std::string& dosPath, std::string& hostPath, bool upperCaseNew) {
  detail::ResolvedPath resolved;
  int error = detail::ResolvePath(dosPath, resolved, upperCaseNew);
  // The path a person would know, not the descriptor's entry it went through.
  hostPath = detail::ShownHostPath(resolved.host);
  return error;
}

}  // namespace kvl::dos
