// Inside the platform layer: what making a file new needs besides the open
// itself. A hidden file beside the one it will replace; the mode, owner and
// group a replacement takes over from the file it replaces; syncing a
// directory after an entry changed.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kvl::dos::detail {

// A new hidden name of the program's own: ".kvl-", the process number, "-"
// and 16 hex digits nobody can guess. No directory search returns it, no
// upload can take it in advance, and a leftover of a run that has ended is
// known by its number.
std::string NewHiddenLeaf();
inline constexpr std::string_view kOwnHiddenPrefix = ".kvl-";
// A directory search that read a name starting with kOwnHiddenPrefix notes
// its directory; a writer looks for leftovers there only then (and takes the
// note), so that a write-back does not read a large directory again.
void NoteOwnHiddenSeen(const std::string& hostDir);
bool TakeOwnHiddenSeen(const std::string& hostDir);
// True for a name NewHiddenLeaf makes; pid receives its process number.
bool IsHiddenLeaf(const std::string& name, long& pid);
// Makes a new hidden file (NewHiddenLeaf) in a host directory, for writing.
// 0, or a DOS error.
int CreateHiddenFile(const std::string& hostDir, int& fd, std::string& hostPath);
// Gives an open new file the permission bits (0777, never the set-id bits)
// of `from`, and its owner and group as far as the process may set them (all of it as root; the group
// when the user belongs to it). Failures are ignored: the file keeps what it
// was made with.
void TakeModeAndOwner(int fd, const struct stat& from);
// fsync of a host directory; false only for a real failure (a file system
// that cannot sync directories counts as synced).
bool SyncHostDirectory(const std::string& hostDir);
// The host directory that holds a host path ("/a/b" -> "/a", "/a" -> "/").
std::string ParentOfHost(const std::string& hostPath);

}  // namespace kvl::dos::detail
