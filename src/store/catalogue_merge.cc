// Taking in lines appended to FILES.BBS.
#include "store/catalogue_merge.h"

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/dir_search.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "store/catalogue_format.h"
#include "store/catalogue_names.h"

namespace kvl {
namespace {

// The digest of the bytes before the added ones.
uint64_t DigestBefore(const dos::FileOrigin& known, uint64_t appendedAt) {
  if (appendedAt == 0) return kDigestStart;
  return appendedAt == known.length ? known.digest : known.digestBeforeCtrlZ;
}

// Reads the added lines as entries (file lines with no kind yet), at most
// room of them; false on a read error or when there are more.
bool ReadAddedLines(dos::TextReader& reader, uint64_t from, uint64_t digestBefore, std::size_t room,
                    std::vector<std::unique_ptr<FileEntry>>& added) {
  if (!reader.SeekTo(from, digestBefore)) {
    dos::TakeIoResult();
    return false;
  }
  std::string line;
  while (reader.ReadLine(line, CatalogueLineLength())) {
    if (added.size() == room) {
      dos::TakeIoResult();
      return false;
    }
    auto entry = std::make_unique<FileEntry>();
    ParseCatalogueLine(line, *entry);
    added.push_back(std::move(entry));
  }
  if (dos::TakeIoResult() != dos::kOk) return false;
  // The bytes after a Ctrl-Z are read too, so that what is known of the
  // file covers all of it.
  const bool whole = reader.ReadRest();
  return dos::TakeIoResult() == dos::kOk && whole;
}

// The directory's files by name, read once and only when a name is not in
// the listing already.
class Directory {
 public:
  explicit Directory(const std::string& folder) : folder_(folder) {}
  const dos::DirEntry* Find(const std::string& name) {
    if (!read_) {
      read_ = true;
      for (dos::DirEntry& file : dos::FindFiles(folder_ + "\\*.*", SearchNameRule())) {
        if (IsCatalogueFileName(file.name) || IsWriterTemporaryName(file.name)) continue;
        std::string key = file.IsLong() ? DosUpperCase(file.name) : file.name.str();
        files_.emplace(std::move(key), std::move(file));
      }
      dos::TakeIoResult();
    }
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
  }

 private:
  std::string folder_;
  bool read_ = false;
  std::unordered_map<std::string, dos::DirEntry> files_;
};

void MakePresent(FileEntry& entry, const std::string& spelling, int64_t size, uint32_t time) {
  entry.Kind = EntryKind::Present;
  entry.Spelling = spelling;
  entry.Size = size;
  entry.FileTime = time;
  entry.DateText = DateTextOf(time);
}

}  // namespace

int TakeInAppendedLines(AreaListing& listing, const std::string& folder, dos::TextReader& catalogue,
                        const dos::FileOrigin& known, uint64_t appendedAt, dos::FileOrigin& read) {
  // Lines past the room left (an orphan that a line takes frees its place)
  // are not read at all: a catalogue grown without bound is a change to ask
  // about, never a reason to run out of memory.
  int orphanCount = 0;
  for (int line = 1; line <= listing.Count; ++line) {
    if (listing.Entry(line).Kind == EntryKind::Orphan) ++orphanCount;
  }
  const int room = listing.Capacity() - listing.Count + orphanCount;
  std::vector<std::unique_ptr<FileEntry>> added;
  if (!ReadAddedLines(catalogue, appendedAt, DigestBefore(known, appendedAt), static_cast<std::size_t>(room), added)) {
    return -1;
  }

  // What the listing already holds: files taken by a line, and orphans.
  std::set<std::string> taken;
  std::unordered_map<std::string, int> orphans;
  for (int line = 1; line <= listing.Count; ++line) {
    const FileEntry& entry = listing.Entry(line);
    if (entry.Kind == EntryKind::Present) taken.insert(entry.Name.str());
    if (entry.Kind == EntryKind::Orphan) orphans.emplace(entry.Name.str(), line);
  }
  Directory directory(folder);
  std::vector<int> orphansTaken;
  for (auto& entry : added) {
    if (entry->Kind == EntryKind::Comment) continue;
    const std::string name = entry->Name.str();
    if (taken.contains(name)) {
      entry->Kind = EntryKind::Missing;  // an earlier line has that file
      continue;
    }
    if (const auto orphan = orphans.find(name); orphan != orphans.end()) {
      const FileEntry& file = listing.Entry(orphan->second);
      MakePresent(*entry, file.Spelling.str(), file.Size, file.FileTime);
      orphansTaken.push_back(orphan->second);
      orphans.erase(orphan);
    } else if (const dos::DirEntry* file = directory.Find(name)) {
      MakePresent(*entry, file->HostName().str(), file->size, file->time);
    } else {
      entry->Kind = EntryKind::Missing;
      continue;
    }
    taken.insert(name);
  }
  const int count = static_cast<int>(added.size());
  if (listing.Count - static_cast<int>(orphansTaken.size()) + count > listing.Capacity()) return -1;

  // The orphans that became lines leave their places; the lines go after
  // the listing's last entry.
  for (int line : orphansTaken) listing.Slots[line].reset();
  int kept = 0;
  for (int line = 1; line <= listing.Count; ++line) {
    if (listing.Slots[line] == nullptr) continue;
    ++kept;
    if (kept != line) listing.Slots[kept] = std::move(listing.Slots[line]);
  }
  for (auto& entry : added) listing.Slots[++kept] = std::move(entry);
  listing.Count = kept;
  read = catalogue.ReadOrigin();
  return count;
}

}  // namespace kvl
