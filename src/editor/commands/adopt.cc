// A and Ctrl-A: orphans become listed files and listed files become orphans.
// Only the listing changes; the disk is not touched, and FILES.BBS follows
// when the area is written back. An orphan whose name would read back as a
// comment line (ListableName) cannot be listed and stays an orphan; row 24
// says so once after the command, and under ADOPT ALL once when the editor
// first shows the area. Under
// USE DIZ an adopted archive takes the description it carries.
#include "editor/commands/adopt.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "records/settings.h"
#include "store/archive_description.h"
#include "store/catalogue_format.h"
#include "store/listing.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// The description an adopted file starts with: empty, or under USE DIZ
// the one its archive carries.
void Adopt(const EditorState& state, FileEntry& entry) {
  entry.Kind = EntryKind::Present;
  const AreaRecord* area = state.Areas.Area(state.Listing.AreaNumber);
  entry.Description = area == nullptr ? "" : AdoptedDescription(area->Folder() + "\\" + entry.Name.str());
}

void Abandon(FileEntry& entry) {
  entry.Kind = EntryKind::Orphan;
  entry.Description = kOrphanDescription;
}

void RedrawIfOnPage(EditorState& state, int line) {
  if (IsOnPage(state, line)) DrawFileEntry(state, line, RowOf(state, line));
}

// Orphans a command could not adopt: their names start with a character
// that makes a FILES.BBS line a comment. Told once, after the command.
class Refused {
 public:
  void Add(const FileEntry& entry) {
    if (count_++ == 0) firstName_ = entry.Name.str();
  }
  // True when there was something to tell.
  bool Tell() const {
    if (count_ == 0) return false;
    constexpr std::string_view kKey = "  press any key ... ";
    std::string text = firstName_ + " not adopted: it would read back as a comment";
    if (count_ > 1) {
      text = std::to_string(count_) + " files not adopted: they would read back as comments";
    } else if (text.size() + kKey.size() > 79) {
      text = "1 file not adopted: it would read back as a comment";
    }
    GotoXY(1, 24);
    SetColor(Special);
    ClearEol();
    Write(text + std::string(kKey));
    WaitForAnyKey();
    SetColor(Normal);
    return true;
  }

 private:
  int count_ = 0;
  std::string firstName_;
};

}  // namespace

void AdoptAbandon(EditorState& state) {
  AreaListing& listing = state.Listing;
  // An empty listing has nothing to adopt or abandon: no question is asked.
  if (listing.Count <= 0) return;

  SetColor(Special);
  const LineRange range = AskLineRange(state, "Adopt/Abandon ", false);
  if (range.Answer == kEscape) return;

  const int first = std::max(range.First, 1);
  const int last = std::min(range.Last, listing.Count);
  Refused refused;
  for (int i = first; i <= last; ++i) {
    FileEntry* entry = listing.Slots[i].get();
    if (entry == nullptr || !(range.ByRange || entry->Marked)) continue;
    if (entry->Kind == EntryKind::Orphan) {
      if (!ListableName(entry->Name)) {
        refused.Add(*entry);
        continue;
      }
      Adopt(state, *entry);
    } else if (entry->Kind == EntryKind::Present) {
      Abandon(*entry);
    } else {
      continue;  // comments and missing files stay as they are
    }
    listing.Changed = true;
    RedrawIfOnPage(state, i);
  }
  refused.Tell();
}

void AdoptAllOrphans(EditorState& state) {
  AreaListing& listing = state.Listing;
  Refused refused;
  for (int i = 1; i <= listing.Count; ++i) {
    FileEntry* entry = listing.Slots[i].get();
    if (entry == nullptr || entry->Kind != EntryKind::Orphan) continue;
    if (!ListableName(entry->Name)) {
      refused.Add(*entry);
      continue;
    }
    Adopt(state, *entry);
    RedrawIfOnPage(state, i);
    listing.Changed = true;
  }
  refused.Tell();
}

bool TellOrphansLeftByAdoptAll(const EditorState& state) {
  if (!settings.AdoptAll) return false;
  const AreaListing& listing = state.Listing;
  Refused refused;
  for (int i = 1; i <= listing.Count; ++i) {
    const FileEntry* entry = listing.Slots[i].get();
    if (entry != nullptr && entry->Kind == EntryKind::Orphan && !ListableName(entry->Name)) refused.Add(*entry);
  }
  return refused.Tell();
}

}  // namespace kvl
