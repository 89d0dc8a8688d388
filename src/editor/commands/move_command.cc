// M and #: chosen entries move in front of another line of the listing, or
// go to another area (moved or copied) through TransferEntries. Both ask for
// the target area the same way; an operator who waits at that prompt gets the
// list of areas drawn over the page.
#include "editor/commands/move_command.h"

#include <string>
#include <utility>
#include <vector>

#include "records/settings.h"
#include "editor/commands/transfer.h"
#include "editor/core/page_display.h"
#include "menu/area_menu.h"
#include "store/catalogue_format.h"
#include "term/input.h"
#include "menu/temp_area_prompt.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// The description that marks the TEMP areas made here; leaving the editor
// drops them from the table again.
constexpr const char* kMoveTempDescription = "$$$";

bool IsChosen(const FileEntry& entry, int line, const LineRange& range) {
  return line >= range.First && line <= range.Last && (range.ByRange || entry.Marked);
}

// Two areas with one directory are one area to a transfer: moving a file
// "into" its own directory would offer to replace it with itself.
bool SameDirectory(const AreaRecord& a, const AreaRecord& b) {
  return DosUpperCase(a.Folder()) == DosUpperCase(b.Folder());
}

void ReportTransfer(EditorState& state, int result) {
  if (result != 0) {
    ShowErrorLine("Area Move error " + std::to_string(result));
  } else {
    state.Listing.Changed = true;
  }
}

// Steps 4 to 8 of M: the chosen lines go to another area.
void TransferRange(EditorState& state, const LineRange& range) {
  const auto prompt = [&range] {
    OpenPromptLine();
    Write("Moving " + range.Phrase + "to Area ");
  };
  prompt();
  const int target = ChooseTargetAreaWith(state, prompt, 32);
  if (target < 0) return;

  SetColor(Normal);
  Write("  Keep original? (y/n) ");
  uint8_t choice = 0;
  int number = -1;
  InputChoice(choice, number, ChoiceQuestion(MakeKeySet({kEscape, 'Y', 'N'}), 2));
  if (choice == kEscape || (choice != 'Y' && choice != 'N')) return;
  const bool keep = choice == 'Y';

  const int result =
      TransferEntries(state, range.First, range.Last, state.Listing.AreaNumber, target, keep, range.ByRange);
  ReportTransfer(state, result);
  if (state.Listing.Changed) state.RedrawPage = true;
}

}  // namespace

void ReorderEntries(AreaListing& listing, const LineRange& range, int before) {
  const int count = listing.Count;
  const int n = range.LineCount;
  std::vector<std::unique_ptr<FileEntry>> c(static_cast<std::size_t>(count) + 1);
  std::vector<bool> chosen(static_cast<std::size_t>(count) + 1, false);
  for (int j = 1; j <= count; ++j) {
    c[j] = std::move(listing.Slots[j]);
    chosen[j] = c[j] != nullptr && IsChosen(*c[j], j, range);
  }

  // The unchosen entries in front of line `before` keep the first slots.
  int k = 1;
  for (int j = 1; j < before && k < before; ++j) {
    if (!chosen[j]) listing.Slots[k++] = std::move(c[j]);
  }
  const int s = k;
  // The other unchosen entries fill the slots from the end, down to the room
  // the chosen ones need.
  k = count;
  for (int j = count; k >= s + n && j >= 1; --j) {
    if (!chosen[j] && c[j]) listing.Slots[k--] = std::move(c[j]);
  }
  // The chosen entries, in their order, in between.
  k = s;
  for (int j = range.First; j <= range.Last; ++j) {
    if (chosen[j]) listing.Slots[k++] = std::move(c[j]);
  }
}

void MoveOrCopy(EditorState& state) {
  AreaListing& listing = state.Listing;
  // An empty listing has nothing to move: no question is asked.
  if (listing.Count <= 0) return;

  const LineRange range = AskLineRange(state, "move/copy", false);
  if (range.Answer == kEscape) return;

  OpenPromptLine();
  GotoXY(56, 24);
  Write("or area (#)");
  GotoXY(1, 24);
  Write("Move " + range.Phrase + "to BEFORE line " + "(1.." + std::to_string(listing.Count + 1) + ") ");
  WriteDefaultLine(state);

  uint8_t choice = 0;
  int number = -1;
  InputChoice(choice, number,
              ChoiceQuestion(MakeKeySet({kEnter, kEscape, '#'}), 4).Taking(1, listing.Count + 1));
  if (choice == kEscape) return;
  if (choice == '#') {
    TransferRange(state, range);
    return;
  }
  int before = 0;
  if (choice == kEnter) {
    before = state.CurrentLine;
  } else if (number >= 1) {
    before = number;
  } else {
    return;
  }

  GotoXY(1, 24);
  ClearEol();
  Write("Moving " + range.Phrase + "to before line " + std::to_string(before));
  ReorderEntries(listing, range, before);
  listing.Changed = true;
  state.RedrawPage = true;
}

void MoveEntryToArea(EditorState& state) {
  AreaListing& listing = state.Listing;
  if (listing.Count <= 0 || state.CurrentLine < 1 || state.CurrentLine > listing.Count) return;
  const EntryKind kind = listing.Entry(state.CurrentLine).Kind;
  if (kind != EntryKind::Present && kind != EntryKind::Orphan) return;

  const auto prompt = [] {
    OpenPromptLine();
    Write("move this file to area");
    GotoXY(24, 24);
  };
  prompt();
  const int target = ChooseTargetAreaWith(state, prompt, 24);
  if (target < 0) return;

  const int result = TransferEntries(state, state.CurrentLine, state.CurrentLine, listing.AreaNumber, target,
                                     /*keep=*/false, /*byRange=*/true);
  ReportTransfer(state, result);
  if (result == 0) state.RedrawPage = true;
}

int ChooseTargetArea(EditorState& state, void (*writePrompt)(EditorState&), int column) {
  return ChooseTargetAreaWith(state, [&] { writePrompt(state); }, column);
}

int ChooseTargetAreaWith(EditorState& state, const std::function<void()>& writePrompt, int column) {
  AreaTable& areas = state.Areas;
  const int source = state.Listing.AreaNumber;
  const AreaRecord* sourceArea = areas.Area(source);
  bool listShown = false;
  int idle = 0;
  for (;;) {
    // Nobody is left to answer: as Escape.
    if (CallerGone()) return -1;
    // Once the list is up there is nothing more to do while waiting, so the
    // prompt waits for the key itself instead of polling for it.
    if (listShown || KeyWaiting()) {
      uint8_t choice = 0;
      int number = -1;
      const ChoiceQuestion question =
          ChoiceQuestion(MakeKeySet({kEscape}), 4).Taking(0, source - 1).OrTaking(source + 1, areas.LastArea);
      InputChoice(choice, number, question);
      if (choice == kEscape || number < 0) return -1;
      if (AreaRecord* area = areas.Area(number)) {
        if (sourceArea == nullptr || !SameDirectory(*area, *sourceArea)) return number;
      } else if (settings.Sysop) {
        bool added = false;
        AskTempAreaPath(areas, number, added);
        if (added && areas.Area(number) != nullptr) {
          areas.Area(number)->AreaDescription = kMoveTempDescription;
          if (sourceArea == nullptr || !SameDirectory(*areas.Area(number), *sourceArea)) return number;
        }
      }
      // Refused: the prompt again, and the wait goes on.
      writePrompt();
      continue;
    }
    ++idle;
    if (idle > settings.Delay2 && !listShown) {
      ShowAreaList(areas);
      GotoXY(column, 24);
      listShown = true;
      state.RedrawPage = true;
    }
  }
}

}  // namespace kvl
