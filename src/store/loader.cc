// The area loader: the directory and FILES.BBS merged into one listing.
#include "store/loader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "records/settings.h"
#include "platform/delay.h"
#include "platform/dir_search.h"
#include "platform/io_result.h"
#include "platform/lookup_scope.h"
#include "platform/text_file.h"
#include "store/area_confinement.h"
#include "store/archive_description.h"
#include "store/catalogue_format.h"
#include "store/catalogue_names.h"
#include "store/fatal_io.h"
#include "store/name_index.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr const char* kReviseConfig = "use/revise KARVEL.CFG ";
// How long the out-of-memory report stays before the load gives up.
constexpr int kOutOfHeapWaitMs = 3000;

// Loader messages: row 24, cleared, Error colours; left on the screen.
void ShowLoadMessage(const std::string& text) {
  GotoXY(1, 24);
  ClearEol();
  SetColor(Error);
  Write(text);
  SetColor(Normal);
}

void ReportFbbsLimit() { ShowLoadMessage(std::string(" Exceeded Max FILES.BBS Entries - ") + kReviseConfig); }

// A read failure of the catalogue stops the program; one too large to be a
// catalogue holds more than the listing can, and is refused as more lines
// than MAX FBBS ENTRIES are (nothing of it is read on).
int StopOrRefuse(const dos::TextReader& reader, int code) {
  if (reader.TooLarge()) {
    ReportFbbsLimit();
    return 1;
  }
  StopOnFileError(" Read error - ", reader.Name(), code, kExitReadError);
}

void ReportOutOfHeap(int line) {
  ShowLoadMessage(" Out of Heap Space - " + std::to_string(line) + " entries");
  // The report must be on the screen while the program waits.
  ActiveTerminal().Flush();
  dos::Delay(kOutOfHeapWaitMs);
}

// The program's own files are never entries: the catalogues, and the
// writers' temporary files (a crash can leave one behind).
bool IsProgramFile(std::string_view name) { return IsCatalogueFileName(name) || IsWriterTemporaryName(name); }

// Stores a new, empty entry as entry Count + 1; null, after the report, when
// there is no memory for it.
FileEntry* AddEntry(AreaListing& listing) {
  FileEntry* entry = new (std::nothrow) FileEntry;
  if (entry == nullptr) {
    ReportOutOfHeap(listing.Count + 1);
    return nullptr;
  }
  listing.Slots[listing.Count + 1].reset(entry);
  ++listing.Count;
  return entry;
}

// An entry's spelling of a file of the directory: a long name as it is held
// (no copy in between), an 8.3 name from its letters' case.
void SetSpelling(FileEntry& entry, const dos::DirEntry& file) {
  if (file.IsLong()) {
    // A line that spells the name as the disk does keeps its own copy.
    if (std::string_view(entry.Spelling) != std::string_view(file.name)) entry.Spelling = std::string_view(file.name);
  } else {
    entry.Spelling = file.HostName();
  }
}

// The files of the directory, in search order, that can become entries. A
// matched slot is marked taken, which takes it out of the orphan pass.
struct DirectoryTable {
  std::vector<dos::DirEntry> slots;
  std::vector<bool> taken;
};

// 0 when the table holds the directory's files; 1 when there are more than
// MAX DIR ENTRIES.
int ScanDirectory(const std::string& folder, DirectoryTable& table) {
  const int limit = settings.MaxDirEntries;
  // A directory of far more files is refused without reading it all.
  bool overLimit = false;
  const dos::SearchLimit searchLimit{static_cast<std::size_t>(std::max(limit, 0)), IsProgramFile};
  table.slots = dos::FindFiles(folder + "\\*.*", searchLimit, overLimit, SearchNameRule());
  // A directory that cannot be searched holds no files.
  dos::TakeIoResult();
  if (overLimit) {
    ShowLoadMessage(std::string(" Exceeded Max Directory Entries - ") + kReviseConfig);
    return 1;
  }
  std::size_t kept = 0;
  for (dos::DirEntry& file : table.slots) {
    if (IsProgramFile(file.name)) continue;
    if (static_cast<long>(kept) + 1 > limit) {
      ShowLoadMessage(std::string(" Exceeded Max Directory Entries - ") + kReviseConfig);
      table.slots.clear();
      return 1;
    }
    if (&table.slots[kept] != &file) table.slots[kept] = std::move(file);
    ++kept;
  }
  table.slots.resize(kept);
  return 0;
}

// Reads FILES.BBS into the listing, matching each file line against the
// directory. 0, or 1 when a limit was passed or memory ran out. A read error
// stops the program.
int ReadCatalogue(dos::TextReader& reader, AreaListing& listing, DirectoryTable& table) {
  table.taken.assign(table.slots.size(), false);
  NameIndex index(
      table.slots.size(),
      [](const void* slots, int slot) {
        return std::string_view((*static_cast<const std::vector<dos::DirEntry>*>(slots))[static_cast<std::size_t>(slot)].name);
      },
      &table.slots);

  const int capacity = listing.Capacity();
  std::string line;
  for (;;) {
    const bool atEnd = reader.Eof();
    if (int code = dos::TakeIoResult(); code != 0) return StopOrRefuse(reader, code);
    if (atEnd) return 0;
    if (listing.Count >= capacity) {
      ReportFbbsLimit();
      return 1;
    }
    const bool read = reader.ReadLine(line, CatalogueLineLength());
    if (int code = dos::TakeIoResult(); code != 0) return StopOrRefuse(reader, code);
    if (!read) return 0;

    FileEntry* entry = AddEntry(listing);
    if (entry == nullptr) return 1;
    ParseCatalogueLine(line, *entry);
    if (entry->Kind == EntryKind::Comment) continue;
    const int slot = index.Take(entry->Name);
    if (slot < 0) {
      entry->Kind = EntryKind::Missing;
      continue;
    }
    dos::DirEntry& file = table.slots[slot];
    entry->Kind = EntryKind::Present;
    SetSpelling(*entry, file);
    entry->Size = file.size;
    entry->FileTime = file.time;
    table.taken[slot] = true;
  }
}

// Every file no line has named becomes an entry after the lines, in search
// order.
int AddOrphans(AreaListing& listing, const DirectoryTable& table, const std::string& folder) {
  const int capacity = listing.Capacity();
  for (std::size_t slot = 0; slot < table.slots.size(); ++slot) {
    if (slot < table.taken.size() && table.taken[slot]) continue;
    const dos::DirEntry& file = table.slots[slot];
    if (listing.Count >= capacity) {
      ReportFbbsLimit();
      return 1;
    }
    FileEntry* entry = AddEntry(listing);
    if (entry == nullptr) return 1;
    if (file.IsLong()) {
      char upper[FileName::kMaxLength];
      const std::string_view name = file.name;
      for (std::size_t i = 0; i < name.size(); ++i) {
        upper[i] = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
      }
      entry->Name = std::string_view(upper, name.size());
    } else {
      entry->Name = file.name;
    }
    SetSpelling(*entry, file);
    entry->Size = file.size;
    entry->FileTime = file.time;
    // A name that would read back as a comment line stays an orphan.
    if (settings.AdoptAll && ListableName(entry->Name)) {
      entry->Kind = EntryKind::Present;
      entry->Description = AdoptedDescription(folder + "\\" + entry->Name.str());
      listing.Changed = true;
    } else {
      entry->Kind = EntryKind::Orphan;
      entry->Description = kOrphanDescription;
    }
  }
  return 0;
}

// The catalogue as it was read, to recognise it at the write-back: every
// byte of it (past a Ctrl-Z too) and the file's stamp.
void RememberWhatWasRead(dos::TextReader& reader, AreaListing& listing) {
  const bool whole = reader.ReadRest();
  dos::TakeIoResult();
  listing.Origin = reader.ReadOrigin();
  if (!whole) listing.Origin.stamp.modifiedNs = -1;
}

}  // namespace

void LoadArea(AreaListing& listing, const std::string& folder, int& result, LoadFor purpose) {
  result = 0;
  listing.Count = 0;
  listing.LineEnd.clear();
  listing.Origin = dos::FileOrigin{};

  DirectoryTable table;
  {
    dos::TextReader reader;
    bool opened = false;
    {
      // The directory is read once: the catalogue is found in the names its
      // search read, which are let go before the entries are made.
      dos::LookupScope scope;
      result = ScanDirectory(folder, table);
      if (result != 0) return;
      // Without sysop rights a catalogue that is a link out of the areas
      // cannot be read, as a missing one.
      opened = reader.Open(folder + "\\files.bbs", CallerReach());
      if (opened) reader.ReadLinesPastCtrlZ();
      if (opened && purpose == LoadFor::Export) reader.LeaveOutDigest();
    }
    // Also when an outer scope lives on (an export of many areas).
    dos::LetGoOfNames(folder);
    if (opened) {
      dos::TakeIoResult();
      reader.LimitTo(dos::CatalogueByteLimit(listing.Capacity()));
      listing.FilesBbsMissing = false;
      result = ReadCatalogue(reader, listing, table);
      listing.LineEnd = reader.FirstLineEnd();
      if (purpose == LoadFor::Editing) RememberWhatWasRead(reader, listing);
      reader.Close();
      dos::TakeIoResult();
      if (result != 0) return;
    } else {
      dos::TakeIoResult();
      // Only news, no failure: a quiet export does not report it.
      if (!settings.Quiet) ShowLoadMessage("FILES.BBS not found");
      listing.FilesBbsMissing = true;
    }
  }

  listing.Changed = false;
  result = AddOrphans(listing, table, folder);
  if (result != 0) return;

  for (int line = 1; line <= listing.Count; ++line) {
    FileEntry& entry = listing.Entry(line);
    if (entry.Kind == EntryKind::Present || entry.Kind == EntryKind::Orphan) {
      entry.DateText = DateTextOf(entry.FileTime);
    }
  }
}

}  // namespace kvl
