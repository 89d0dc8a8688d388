// Inside the platform layer: the names of one directory, found ignoring ASCII
// case without comparing them all; and what a LookupScope keeps (the indexes
// of the directories read, the host directories of resolved DOS paths).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace kvl::dos::detail {

// A hash set of names keyed by their upper-case form. Find gives the
// smallest name in byte order among those equal to a name ignoring case, as
// a lookup that compares the whole directory would.
class DirectoryIndex {
 public:
  // A name that is not there yet (a directory's names are all different).
  // Names are only gathered here; the table is made when it is first used,
  // at its final size.
  void AddNew(std::string_view name);
  // A name that may be there already (nothing changes then).
  void Add(std::string_view name);
  void Remove(std::string_view name);
  bool Find(std::string_view name, std::string& onDisk);

 private:
  std::string_view NameAt(uint32_t slot) const;
  // The slot holding exactly name, or -1.
  long SlotOf(std::string_view name, uint64_t hash) const;
  void Insert(uint32_t slot, uint64_t hash);
  void Append(std::string_view name);
  void Build(std::size_t room);

  // Each name as one length byte and its bytes (a host name has at most 255).
  std::string names_;
  std::size_t gathered_ = 0;  // names in names_
  bool built_ = false;
  // 0 empty, 1 removed, else the name's offset in names_ plus 2.
  std::vector<uint32_t> slots_;
  std::size_t filled_ = 0;  // slots not empty (removed ones included)
};

// What identifies a directory's state: any change of its entries changes its
// modification and change time.
struct DirectoryStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  friend bool operator==(const DirectoryStamp&, const DirectoryStamp&) = default;
};

DirectoryStamp StampOfDirectory(const struct stat& info);

bool ScopeActive();
void CountCall(int call);
// True when the scope keeps the names of hostDir, unchanged (as far as the
// program knows) since they were read: nothing has been waited for since.
bool KeepsCurrentNames(const std::string& hostDir);

// One name looked for ignoring case in one host directory.
struct NameLookup {
  const std::string& hostDir;
  const std::string& name;
  // The exact name was asked for already and is not there.
  bool exactTried = true;
  // When the lookup states the entry on its way (a variant tried with
  // lstat), info receives what it found and known is set (as for
  // LookUpEntry); either may be null.
  struct stat* info = nullptr;
  bool* known = nullptr;
};

// Looks a name up ignoring case in a directory kept by the scope (tried in
// its case variants, or read whole and kept, when it is not kept or has
// changed). False when no scope is active: the caller looks for itself.
// Otherwise error receives 0 with onDisk, 2 when no name matches, or the DOS
// error of reading the directory.
bool LookUpInScope(const NameLookup& lookup, std::string& onDisk, int& error);
// A name of few letters in a large directory is found ignoring case by
// trying its case variants, smallest in byte order first (an lstat each),
// rather than by reading thousands of names: a catalogue's temporary file or
// backup among 32,000 files. False when reading the directory costs less (a
// small directory, a name of many letters, or a scope that has tried enough
// names in this directory and should read it once): nothing is done then.
// Otherwise error receives 0 with onDisk (and info, known), 2 when no
// variant exists, or the DOS error of the directory. The name itself is
// tried too unless exactTried.
bool ProbeCaseVariants(const NameLookup& lookup, std::string& onDisk, int& error);
// A descriptor of hostDir, where the scope keeps its names unchanged since
// it read them: the entries' access checks are made relative to it, without
// walking the path above them again. Opened on the first request and closed
// with what the scope keeps of the directory; -1 where it keeps nothing (or
// the open fails): the caller then names the whole path.
int KeptDirectoryDescriptor(const std::string& hostDir);
// A directory search has read a whole directory: its names are kept for the
// lookups of the scope (nothing happens without a scope).
void KeepDirectory(const std::string& hostDir, const DirectoryStamp& stamp, DirectoryIndex&& index);

// The program's own changes, by host path, after they succeeded.
void NoteAdded(const char* hostPath);
void NoteRemoved(const char* hostPath);

// Directories above a path, resolved once in a scope: the key is the drive
// and the components as written, the value the host directory and the
// components as spelled on disk. Null when not kept (or no scope).
struct ResolvedDirectory {
  std::string host;
  std::vector<std::string> parts;
  std::string dos;  // the DOS path as spelled on disk, "C:\bbs\files"
};
const ResolvedDirectory* KeptDirectory(std::string_view key);
void KeepResolvedDirectory(const std::string& key, const ResolvedDirectory& resolved);
// Every directory resolved so far is resolved again at its next use (a
// directory has come to be held, or let go).
void ForgetResolvedDirectories();
// The directories resolved to host or below it are resolved again at their
// next use (host has come to be held: paths into it go through it now).
void ForgetResolvedWithin(const std::string& host);

}  // namespace kvl::dos::detail
