// R: a new name for the file entry on the current line. A present file is
// renamed on disk as well; when the disk refuses, the operator may rename the
// entry anyway, and the file keeps its old name as an orphan line.
#include "editor/commands/rename.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "records/settings.h"
#include "editor/core/field_editor.h"
#include "editor/core/insert.h"
#include "editor/core/page_display.h"
#include "platform/dir_search.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "store/catalogue_format.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kNameLength = 12;

// The field's length: under LONG NAMES it takes a long name.
int NameFieldLength() { return settings.LongNames ? static_cast<int>(FileName::kMaxLength) : kNameLength; }

std::string UpperCased(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// The name as the operator typed it: an escape character stands as the ESC
// CHAR character, as it did in the field.
std::string Shown(std::string name) {
  std::replace(name.begin(), name.end(), static_cast<char>(kEscape), settings.EscChar);
  return name;
}

void ReportInvalidName(const std::string& name) {
  SetColor(Error);
  GotoXY(1, 24);
  ClearEol();
  const std::string frame = " Invalid File Name:    (press any key) ";
  Write(" Invalid File Name: " + NameInMessage(Shown(name), 79 - frame.size()) + "   (press any key) ");
  WaitForAnyKey();
  SetColor(Normal);
}

// Y or N; a caller who is gone answers N.
bool AskRenameAnyway(const std::string& name) {
  SetColor(Special);
  GotoXY(1, 24);
  ClearEol();
  const std::string question = " already exists, rename the entry anyway (y/n)? ";
  Write(NameInMessage(name, 79 - question.size()) + question);
  bool yes = false;
  for (;;) {
    uint8_t key = GetKey();
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key == 'Y' || key == 'N') {
      yes = key == 'Y';
      break;
    }
    if (CallerGone()) break;
  }
  SetColor(Normal);
  return yes;
}

// The most lines the listing may hold: MAX FBBS ENTRIES, and never more than
// its table has room for.
int EntryLimit(const AreaListing& listing) {
  return std::min<int>(listing.Capacity(), settings.MaxFbbsEntries);
}

// A missing file has no size, no date and no date text.
void MakeMissing(FileEntry& entry) {
  entry.Kind = EntryKind::Missing;
  entry.Size = 0;
  entry.FileTime = 0;
  entry.DateText = "";
}

void RedrawLine(EditorState& state, int line, bool withNumber) {
  if (line < 1 || line > state.Listing.Count || !IsOnPage(state, line)) return;
  if (withNumber) DrawLineNumber(state, line, RowOf(state, line));
  DrawFileEntry(state, line, RowOf(state, line));
}

// The area's own files: the loader never lists them, and the catalogue
// writers delete or overwrite them (the temporary names of FILES.BBS, of
// DIR.BBS and of a transfer into the area included).
bool IsCatalogueName(const std::string& upperName) {
  for (const char* reserved :
       {"FILES.BBS", "FILES.BAK", "DIR.BBS", "DIR.BAK", "$FILE$.$$$", "$FILE$.BB$", "$DIR$.$$$"}) {
    if (upperName == reserved) return true;
  }
  return false;
}

}  // namespace

bool IsValidFileName(const std::string& name) {
  // An empty name would leave a file line without a name, and a name that
  // starts with a comment character a line that FILES.BBS reads back as a
  // comment line.
  if (!ListableName(name)) return false;
  if (IsCatalogueName(UpperCased(name))) return false;
  // Under LONG NAMES a name the directory search sees as a long name.
  if (settings.LongNames && dos::IsLongName(name)) return true;
  const std::size_t point = name.find('.');
  const std::size_t d = point == std::string::npos ? 0 : point + 1;
  if (d > 9) return false;                                                // more than 8 before the point
  if (d > 0 && name.find('.', point + 1) != std::string::npos) return false;  // two points
  if (d == 0 && name.size() > 8) return false;
  if (d > 0 && name.size() > d + 3) return false;                         // more than 3 after the point
  // The characters: a name the directory search would not return (a blank,
  // "\", "/", ":" or another character DOS forbids, an empty part before or
  // after the point) would drop the file out of the listing, and a path
  // character could lead out of the area's directory.
  return dos::IsDosName(name);
}

void RenameEntry(EditorState& state) {
  AreaListing& listing = state.Listing;
  const int current = state.CurrentLine;
  if (current < 1 || current > listing.Count || listing.Slots[current] == nullptr) return;
  FileEntry& entry = listing.Entry(current);
  if (entry.Kind != EntryKind::Present && entry.Kind != EntryKind::Missing) return;
  const AreaRecord* area = state.Areas.Area(listing.AreaNumber);
  if (area == nullptr) return;  // no folder to rename the file in

  std::string name(ShownName(entry));
  EditField(name, NameFieldLength());
  if (!IsValidFileName(name)) {
    ReportInvalidName(name);
    return;
  }
  // A long name keeps the spelling typed, on disk and in the catalogue; an
  // 8.3 name is made in capitals.
  const bool longName = IsLongFileName(name);
  const std::string spelling = longName ? name : std::string();
  name = UpperCased(name);
  auto giveName = [&](FileEntry& named) {
    named.Name = name;
    named.Spelling = spelling;
  };

  int orphanLine = 0;
  int otherLine = 0;
  if (name != entry.Name.str()) {
    if (entry.Kind == EntryKind::Missing) {
      giveName(entry);
    } else {
      const std::string folder = area->Folder();
      const bool renamed = longName ? dos::RenameFile(folder + "\\" + entry.Name.str(), folder + "\\" + spelling,
                                                      dos::NewName::AsGiven)
                                    : dos::RenameFile(folder + "\\" + entry.Name.str(), folder + "\\" + name);
      dos::TakeIoResult();
      if (renamed) {
        giveName(entry);
      } else {
        if (!AskRenameAnyway(longName ? spelling : name)) return;
        // The orphan line needs a free line: a full listing refuses it as
        // Insert refuses a new line.
        const int limit = EntryLimit(listing);
        if (listing.Count >= limit) {
          ReportListingFull(limit);
          return;
        }
        // The file keeps its old name on disk: an orphan line stands for it.
        auto orphan = std::make_unique<FileEntry>(entry);
        orphan->Kind = EntryKind::Orphan;
        orphan->Description = kOrphanDescription;
        listing.Slots[++listing.Count] = std::move(orphan);
        orphanLine = listing.Count;

        for (int line = 1; line <= listing.Count; ++line) {
          if (line != current && listing.Slots[line] != nullptr &&
              listing.Entry(line).Kind != EntryKind::Comment && listing.Entry(line).Name == name) {
            otherLine = line;
            break;
          }
        }
        giveName(entry);
        // Two lines now name the file: the upper one is the entry, the lower
        // one missing, as loading FILES.BBS again would give.
        if (otherLine != 0 && otherLine < current) {
          listing.Entry(otherLine) = entry;
          MakeMissing(entry);
        } else if (otherLine > current) {
          MakeMissing(listing.Entry(otherLine));
        }
      }
    }
  }

  listing.Changed = true;
  RedrawLine(state, current, false);
  RedrawLine(state, orphanLine, true);
  RedrawLine(state, otherLine, false);
}

}  // namespace kvl
