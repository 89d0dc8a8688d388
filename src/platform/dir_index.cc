// Directory indexes and what a lookup scope keeps.
#include "platform/dir_index.h"

#include <array>
#include <functional>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/host_path.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/stop_check.h"

namespace kvl::dos {
namespace detail {
namespace {

constexpr uint32_t kEmpty = 0;
constexpr uint32_t kRemoved = 1;
// A scope keeps this many directory indexes, the least recently used going
// first: an export of many areas reads each directory once and never again.
constexpr std::size_t kKeptIndexes = 4;

unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

uint64_t FoldHash(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    hash ^= Fold(static_cast<unsigned char>(c));
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

}  // namespace

std::string_view DirectoryIndex::NameAt(uint32_t slot) const {
  const std::size_t offset = slot - 2;
  const std::size_t length = static_cast<unsigned char>(names_[offset]);
  return std::string_view(names_).substr(offset + 1, length);
}

long DirectoryIndex::SlotOf(std::string_view name, uint64_t hash) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint32_t slot = slots_[i];
    if (slot == kEmpty) return -1;
    if (slot != kRemoved && NameAt(slot) == name) return static_cast<long>(i);
  }
}

void DirectoryIndex::Append(std::string_view name) {
  names_.push_back(static_cast<char>(name.size()));
  names_.append(name);
  ++gathered_;
}

void DirectoryIndex::Insert(uint32_t slot, uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != kEmpty && slots_[i] != kRemoved) i = (i + 1) & mask;
  if (slots_[i] == kEmpty) ++filled_;
  slots_[i] = slot;
}

// Makes the table for every name still there (the removed ones dropped),
// with room for `room` more.
void DirectoryIndex::Build(std::size_t room) {
  std::vector<uint32_t> live;
  if (built_) {
    for (uint32_t slot : slots_) {
      if (slot != kEmpty && slot != kRemoved) live.push_back(slot);
    }
  } else {
    live.reserve(gathered_);
    for (std::size_t offset = 0; offset < names_.size(); offset += 1 + static_cast<unsigned char>(names_[offset])) {
      live.push_back(static_cast<uint32_t>(offset + 2));
    }
  }
  std::size_t size = 64;
  while (size * 7 < (live.size() + room) * 10) size *= 2;
  slots_.assign(size, kEmpty);
  filled_ = 0;
  built_ = true;
  for (uint32_t slot : live) Insert(slot, FoldHash(NameAt(slot)));
}

void DirectoryIndex::AddNew(std::string_view name) {
  if (name.empty() || name.size() > 255) return;
  if (!built_) {
    Append(name);
    return;
  }
  Add(name);
}

void DirectoryIndex::Add(std::string_view name) {
  if (name.empty() || name.size() > 255) return;
  if (!built_) Build(16);
  const uint64_t hash = FoldHash(name);
  if (SlotOf(name, hash) >= 0) return;
  if ((filled_ + 1) * 10 > slots_.size() * 7) Build(slots_.size() / 2);
  const std::size_t offset = names_.size();
  Append(name);
  Insert(static_cast<uint32_t>(offset + 2), hash);
}

void DirectoryIndex::Remove(std::string_view name) {
  if (!built_) Build(16);
  const long i = SlotOf(name, FoldHash(name));
  if (i >= 0) slots_[static_cast<std::size_t>(i)] = kRemoved;
}

bool DirectoryIndex::Find(std::string_view name, std::string& onDisk) {
  if (!built_) Build(16);
  const std::size_t mask = slots_.size() - 1;
  bool found = false;
  std::string_view best;
  // Every name equal ignoring case hashes alike and so lies in this run.
  for (std::size_t i = FoldHash(name) & mask; slots_[i] != kEmpty; i = (i + 1) & mask) {
    if (slots_[i] == kRemoved) continue;
    const std::string_view candidate = NameAt(slots_[i]);
    if (!SameIgnoringCase(candidate, name)) continue;
    if (!found || candidate < best) best = candidate;
    found = true;
  }
  if (found) onDisk = best;
  return found;
}

namespace {

// A descriptor closed with its owner.
class HeldDescriptor {
 public:
  HeldDescriptor() = default;
  HeldDescriptor(HeldDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HeldDescriptor& operator=(HeldDescriptor&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;
  ~HeldDescriptor() { Reset(); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

struct KeptIndex {
  std::string host;
  DirectoryStamp stamp;  // as it was read
  DirectoryIndex index;  // as it was read, with the program's own changes
  bool current = true;   // nothing waited for since it was read or checked
  uint64_t lastUse = 0;
  HeldDescriptor directory;  // opened on the first access check of an entry
};

// Looked up by a view of the key, without making a string of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct ScopeState {
  int depth = 0;
  uint64_t uses = 0;
  std::vector<KeptIndex> indexes;
  std::unordered_map<std::string, ResolvedDirectory, TextHash, std::equal_to<>> resolved;
  std::unordered_map<std::string, int> probed;  // names tried by their variants, by directory
  // Names whose every variant was tried and found absent, upper case, by
  // directory: asked again, they are absent without a call, until the
  // program adds a name there or waits.
  std::unordered_map<std::string, std::unordered_set<std::string>> absent;
};

// Up to 2^8 variants are tried for a name, and a scope tries this many names
// in one directory before it reads the directory once for the rest.
constexpr int kMostProbedLetters = 8;
constexpr int kProbedNamesPerDirectory = 8;
// An ext4 directory takes about this many bytes a name; an lstat costs about
// as much as reading four names. A directory of less than 64 KiB (a few
// thousand names) is read in a few calls: it is read.
constexpr long kDirectoryBytesPerName = 24;
constexpr long kNamesReadPerLstat = 4;
constexpr long kSmallestProbedDirectory = 64 * 1024;

ScopeState scope;
std::array<int, 4> counts{};

// A name with its letters a to z in upper case: the form every case variant
// of it shares.
std::string VariantKey(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

DirectoryStamp StampOfDirectory(const struct stat& info) {
  DirectoryStamp stamp;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return stamp;
}

namespace {

KeptIndex* FindKept(std::string_view hostDir) {
  for (KeptIndex& kept : scope.indexes) {
    if (kept.host == hostDir) {
      kept.lastUse = ++scope.uses;
      return &kept;
    }
  }
  return nullptr;
}

KeptIndex& KeepSlot(const std::string& hostDir) {
  if (KeptIndex* kept = FindKept(hostDir)) return *kept;
  if (scope.indexes.size() < kKeptIndexes) {
    scope.indexes.emplace_back();
  } else {
    KeptIndex* oldest = &scope.indexes.front();
    for (KeptIndex& kept : scope.indexes) {
      if (kept.lastUse < oldest->lastUse) oldest = &kept;
    }
    *oldest = KeptIndex{};
    std::swap(*oldest, scope.indexes.back());
  }
  KeptIndex& slot = scope.indexes.back();
  slot.host = hostDir;
  slot.lastUse = ++scope.uses;
  return slot;
}

int ReadError(int hostErrno) {
  return hostErrno == ENOENT || hostErrno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(hostErrno);
}

// Reads a whole directory into an index; 0 or the DOS error.
int ReadDirectory(const std::string& hostDir, DirectoryStamp& stamp, DirectoryIndex& index) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ReadError(errno);
  struct stat info;
  // The stamp before the names: a change while they are read shows next time.
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return ReadError(error);
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    close(fd);
    return ReadError(error);
  }
  CountCall(static_cast<int>(CountedCall::DirectoryRead));
  stamp = StampOfDirectory(info);
  index = DirectoryIndex{};
  while (const dirent* entry = readdir(dir)) {
    CheckForStop();
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    index.AddNew(name);
  }
  closedir(dir);
  return kOk;
}

// The host directory and the last component of a host path.
bool SplitHostPath(const char* hostPath, std::string_view& dir, std::string_view& leaf) {
  const std::string_view path = hostPath;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash + 1 >= path.size()) return false;
  dir = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
  leaf = path.substr(slash + 1);
  return true;
}

// A resolution that went through an entry of dir named like leaf (in any
// case) may resolve otherwise now.
void ForgetResolvedThrough(std::string_view dir, std::string_view leaf) {
  // The directory with its closing slash ("/" for the root).
  const std::size_t prefixSize = dir == "/" ? 1 : dir.size() + 1;
  for (auto it = scope.resolved.begin(); it != scope.resolved.end();) {
    const std::string& host = it->second.host;
    bool through = false;
    if (host.size() > prefixSize && host.compare(0, dir.size(), dir) == 0 && host[prefixSize - 1] == '/') {
      const std::size_t end = host.find('/', prefixSize);
      const std::string_view component =
          std::string_view(host).substr(prefixSize, end == std::string::npos ? std::string::npos : end - prefixSize);
      through = SameIgnoringCase(component, leaf);
    }
    it = through ? scope.resolved.erase(it) : std::next(it);
  }
}

enum class Change { Added, Removed };

void Note(const char* hostPath, Change change) {
  if (scope.depth == 0) return;
  std::string_view dir;
  std::string_view leaf;
  if (!SplitHostPath(hostPath, dir, leaf)) return;
  ForgetResolvedThrough(dir, leaf);
  if (change == Change::Added) {
    if (auto it = scope.absent.find(std::string(dir)); it != scope.absent.end()) it->second.erase(VariantKey(leaf));
  }
  KeptIndex* kept = FindKept(dir);
  if (kept == nullptr) return;
  if (change == Change::Added) {
    kept->index.Add(leaf);
  } else {
    kept->index.Remove(leaf);
  }
  // The stamp now differs from the one read: after a wait the directory is
  // read again, whoever changed it.
}

}  // namespace

bool ScopeActive() { return scope.depth > 0; }

bool KeepsCurrentNames(const std::string& hostDir) {
  if (scope.depth == 0) return false;
  const KeptIndex* kept = FindKept(hostDir);
  return kept != nullptr && kept->current;
}

void CountCall(int call) { ++counts[static_cast<std::size_t>(call)]; }

bool ProbeCaseVariants(const NameLookup& lookup, std::string& onDisk, int& error) {
  const std::string& hostDir = lookup.hostDir;
  const std::string& name = lookup.name;
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(i);
  }
  if (letters.size() > kMostProbedLetters) return false;
  if (scope.depth > 0) {
    const auto absent = scope.absent.find(hostDir);
    if (absent != scope.absent.end() && absent->second.contains(VariantKey(name))) {
      error = kFileNotFound;
      return true;
    }
  }
  if (scope.depth > 0 && scope.probed[hostDir] >= kProbedNamesPerDirectory) return false;
  struct stat directory;
  if (stat(hostDir.c_str(), &directory) != 0) {
    error = ReadError(errno);
    return true;
  }
  const long variants = 1L << letters.size();
  const long size = static_cast<long>(directory.st_size);
  if (size < kSmallestProbedDirectory || variants * kNamesReadPerLstat > size / kDirectoryBytesPerName) return false;
  if (scope.depth > 0) ++scope.probed[hostDir];
  // Counting up with the first letter as the highest bit, upper case as 0,
  // goes through the variants in byte order: the first one found is the
  // smallest.
  std::string variant = name;
  for (long v = 0; v < variants; ++v) {
    for (std::size_t j = 0; j < letters.size(); ++j) {
      const bool lower = ((v >> (letters.size() - 1 - j)) & 1) != 0;
      const char c = name[letters[j]];
      const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      variant[letters[j]] = lower ? static_cast<char>(upper + 32) : upper;
    }
    if (lookup.exactTried && variant == name) continue;
    struct stat seen;
    if (lstat(JoinHost(hostDir, variant).c_str(), &seen) == 0) {
      onDisk = variant;
      if (lookup.info != nullptr) *lookup.info = seen;
      if (lookup.known != nullptr) *lookup.known = true;
      error = kOk;
      return true;
    }
    if (errno != ENOENT) {
      error = errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
      return true;
    }
  }
  if (scope.depth > 0) scope.absent[hostDir].insert(VariantKey(name));
  error = kFileNotFound;
  return true;
}

bool LookUpInScope(const NameLookup& lookup, std::string& onDisk, int& error) {
  const std::string& hostDir = lookup.hostDir;
  if (scope.depth == 0) return false;
  KeptIndex* kept = FindKept(hostDir);
  if (kept != nullptr && !kept->current) {
    struct stat directory;
    if (stat(hostDir.c_str(), &directory) != 0) {
      error = ReadError(errno);
      return true;
    }
    kept->current = kept->stamp == StampOfDirectory(directory);
  }
  if ((kept == nullptr || !kept->current) && ProbeCaseVariants(lookup, onDisk, error)) {
    return true;
  }
  if (kept == nullptr || !kept->current) {
    DirectoryStamp stamp;
    DirectoryIndex index;
    error = ReadDirectory(hostDir, stamp, index);
    if (error != kOk) return true;
    kept = &KeepSlot(hostDir);
    kept->stamp = stamp;
    kept->index = std::move(index);
    kept->current = true;
    kept->directory.Reset();
  }
  error = kept->index.Find(lookup.name, onDisk) ? kOk : kFileNotFound;
  return true;
}

void KeepDirectory(const std::string& hostDir, const DirectoryStamp& stamp, DirectoryIndex&& index) {
  if (scope.depth == 0) return;
  KeptIndex& kept = KeepSlot(hostDir);
  kept.stamp = stamp;
  kept.index = std::move(index);
  kept.current = true;
  kept.directory.Reset();
}

int KeptDirectoryDescriptor(const std::string& hostDir) {
  if (scope.depth == 0) return -1;
  KeptIndex* kept = FindKept(hostDir);
  if (kept == nullptr || !kept->current) return -1;
  if (kept->directory.get() < 0) {
    const int fd = open(hostDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    kept->directory.Reset(fd);
  }
  return kept->directory.get();
}

void NoteAdded(const char* hostPath) { Note(hostPath, Change::Added); }

void NoteRemoved(const char* hostPath) { Note(hostPath, Change::Removed); }

const ResolvedDirectory* KeptDirectory(std::string_view key) {
  if (scope.depth == 0) return nullptr;
  const auto it = scope.resolved.find(key);
  return it == scope.resolved.end() ? nullptr : &it->second;
}

void KeepResolvedDirectory(const std::string& key, const ResolvedDirectory& resolved) {
  if (scope.depth > 0) scope.resolved[key] = resolved;
}

void ForgetResolvedDirectories() { scope.resolved.clear(); }

void ForgetResolvedWithin(const std::string& host) {
  for (auto it = scope.resolved.begin(); it != scope.resolved.end();) {
    const std::string& resolved = it->second.host;
    const bool within = resolved.starts_with(host) && (resolved.size() == host.size() || resolved[host.size()] == '/');
    it = within ? scope.resolved.erase(it) : std::next(it);
  }
}

}  // namespace detail

LookupScope::LookupScope() { ++detail::scope.depth; }

LookupScope::~LookupScope() {
  if (--detail::scope.depth == 0) {
    detail::scope.indexes.clear();
    detail::scope.resolved.clear();
    detail::scope.probed.clear();
    detail::scope.absent.clear();
  }
}

void NoteWaitEnded() {
  for (detail::KeptIndex& kept : detail::scope.indexes) kept.current = false;
  detail::scope.resolved.clear();
  detail::scope.absent.clear();
}

void LetGoOfNames(const std::string& dosFolder) {
  if (detail::scope.depth == 0) return;
  detail::ResolvedPath folder;
  if (detail::ResolvePath(dosFolder, folder, false) != kOk) return;
  std::vector<detail::KeptIndex>& kept = detail::scope.indexes;
  std::erase_if(kept, [&folder](const detail::KeptIndex& index) { return index.host == folder.host; });
}

int CallCount(CountedCall call) { return detail::counts[static_cast<std::size_t>(call)]; }

void ResetCallCounts() { detail::counts.fill(0); }

}  // namespace kvl::dos
