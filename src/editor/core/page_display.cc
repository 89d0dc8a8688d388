// Drawing the page. Every row is drawn by positioning and clearing to the end
// of the row: nothing clears the whole screen, which keeps the output short on
// a remote line.
#include "editor/core/page_display.h"

#include <algorithm>
#include <string_view>

#include "records/settings.h"
#include "store/catalogue_format.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// Draws the listing's visible part from flags in the editor state: RedrawPage asks for a drawing,
// RedrawEntries says whether entry texts are drawn along with the numbers, and CursorHidden tells
// whether the highlight is off the screen. DrawPage paints rows without a highlight and resets
// these flags, so ShowCursor has to follow it. A command that moves the current line calls
// HideCursor first, while the state still names the highlighted row, and ShowCursor afterwards.
// The text helpers cut names and sizes to fit their columns.
constexpr int kLastTextColumn = 79;  // nothing on a page row passes it
constexpr std::size_t kNameField = 13;
constexpr std::size_t kSizeWidth = 7;
constexpr std::size_t kDateTextWidth = 8;
constexpr std::size_t kCommentWidth = 74;
constexpr std::size_t kDescriptionWidth = 54;
constexpr std::size_t kDescriptionWidthWithDate = 44;

// Lines count from 1 and a slot can be null. The range test comes first, so Slots is not indexed
// with a line outside the listing.
bool HasEntry(const EditorState& state, int line) {
  const AreaListing& listing = state.Listing;
  return line >= 1 && line <= listing.Count && listing.Slots[line] != nullptr;
}

// The width the page uses now; a change (the listing grew past 999 lines, or
// shrank below 1000) makes the whole page be drawn again in the new layout.
int CurrentNumberWidth(EditorState& state) {
  // NumberWidth is left alone here; DrawPage compares against it to notice the change and stores
  // the new width itself.
  const int width = NumberWidthFor(state.Listing.Count);
  if (width != state.NumberWidth) state.RedrawPage = true;
  return width;
}

// The caller positions the cursor and makes sure the entry exists. The role's colour stays
// selected afterwards, which is why the entry drawers select Normal again.
void WriteNumberAndMarker(EditorState& state, int line, bool highlighted) {
  const bool marked = state.Listing.Entry(line).Marked;
  ColorRole role;
  char marker;
  if (highlighted) {
    role = marked ? MarkedSelectedLineNumber : SelectedLineNumber;
    marker = marked ? '#' : '*';
  } else {
    role = marked ? MarkedLineNumber : LineNumber;
    marker = marked ? '<' : ' ';
  }
  SetColor(role);
  WriteInt(line, CurrentNumberWidth(state));
  WriteChar(marker);
}

// The current line's row, or 0 when there is nothing to highlight.
int CursorRow(const EditorState& state) {
  if (!HasEntry(state, state.CurrentLine) || !IsOnPage(state, state.CurrentLine)) return 0;
  return RowOf(state, state.CurrentLine);
}

}  // namespace

// A name of 12 characters is kept whole; one of 13 becomes its first 11 and the cut mark.
std::string NameColumnText(const FileEntry& entry) {
  const std::string_view name = ShownName(entry);
  if (name.size() <= kNameField - 1) return std::string(name);
  std::string text(name.substr(0, kNameField - 2));
  text += kCutMark;
  return text;
}

// Keeps both ends of a long name: with a 79-column row, the first 39 characters, the cut mark and
// the last 39.
std::string WholeNameText(std::string_view name) {
  constexpr std::size_t kRow = kLastTextColumn;
  if (name.size() <= kRow) return std::string(name);
  constexpr std::size_t kPart = (kRow - 1) / 2;
  std::string text(name.substr(0, kPart));
  text += kCutMark;
  text += name.substr(name.size() - kPart);
  return text;
}

// Room 0 gives an empty text; testing it here keeps room - 1 from wrapping round.
std::string NameInMessage(std::string_view name, std::size_t room) {
  if (name.size() <= room || room == 0) return std::string(name.substr(0, room));
  std::string text(name.substr(0, room - 1));
  text += kCutMark;
  return text;
}

int NumberWidthFor(int count) {
  int digits = 1;
  for (int rest = count; rest >= 10; rest /= 10) ++digits;
  return std::max(3, digits);
}

// Keeps to seven characters by moving to the next unit while the rounded value needs more than six
// digits. 10,000,000 gives 9766K; 1,024,000,000 would be 1000000K, so it becomes 977M.
std::string SizeText(int64_t size) {
  if (size < 10'000'000) return std::to_string(size);
  static constexpr char kUnits[] = {'K', 'M', 'G', 'T', 'P'};
  int64_t unit = 1;
  for (char suffix : kUnits) {
    unit *= 1024;
    // Halves round up, and the limit is tested on the rounded value, so rounding cannot add a
    // seventh digit before the suffix.
    const int64_t value = size / unit + (size % unit >= unit / 2 ? 1 : 0);
    if (value <= 999'999 || suffix == 'P') return std::to_string(value) + suffix;
  }
  return {};
}

// Tests the page's span only: a line past the listing's end can pass, so CursorRow asks HasEntry
// as well.
bool IsOnPage(const EditorState& state, int line) {
  return line >= state.TopLine && line <= state.TopLine + PageSize - 1;
}

void DrawPage(EditorState& state) {
  if (!state.RedrawPage) return;
  const int width = NumberWidthFor(state.Listing.Count);
  if (width != state.NumberWidth) {
    // The columns moved: the entry texts on the screen no longer fit.
    state.NumberWidth = width;
    state.RedrawEntries = true;
  }
  GotoXY(1, 2);
  SetColor(Normal);
  int row = 2;
  for (int line = state.TopLine; line - state.TopLine < PageSize && line <= state.Listing.Count;
       ++line, ++row) {
    if (!HasEntry(state, line)) break;
    DrawLineNumber(state, line, row);
    if (state.RedrawEntries) {
      if (state.Listing.Entry(line).Kind == EntryKind::Comment) {
        DrawCommentEntry(state, line, row);
      } else {
        DrawFileEntry(state, line, row);
      }
    }
  }
  // Wipes the rows below the last entry, where a longer listing or an earlier page may have left
  // text.
  for (; row <= 22; ++row) {
    GotoXY(1, row);
    ClearEol();
  }
  // A numbers-only drawing, as the mark commands ask for, holds for one pass; the next one draws
  // the texts again unless told otherwise.
  state.RedrawEntries = true;
  state.RedrawPage = false;
  state.CursorHidden = true;
}

void DrawLineNumber(EditorState& state, int line, int row) {
  if (!HasEntry(state, line)) return;
  GotoXY(1, row);
  WriteNumberAndMarker(state, line, false);
}

void DrawCommentEntry(EditorState& state, int line, int row) {
  if (!HasEntry(state, line)) return;
  const int column = EntryColumn(CurrentNumberWidth(state));
  SetColor(Normal);
  GotoXY(column, row);
  // Clearing starts at the entry column, so the number and marker already on the row survive.
  ClearEol();
  const std::size_t room = static_cast<std::size_t>(kLastTextColumn - column + 1);
  const std::string& text = state.Listing.Entry(line).Text.str();
  // Entry texts keep the ANSI colour codes that the BBS shows its callers;
  // Write shows every other control byte as ".", so nothing moves the rest
  // of the row or reaches the terminal as a command.
  Write(std::string_view(text).substr(0, std::min(kCommentWidth, room)));
}

void DrawFileEntry(EditorState& state, int line, int row) {
  if (!HasEntry(state, line)) return;
  const FileEntry& entry = state.Listing.Entry(line);
  const int column = EntryColumn(CurrentNumberWidth(state));

  std::size_t descriptionWidth = kDescriptionWidth;
  std::string dateField;
  if (settings.ShowDate) {
    // The date takes 8 characters and two blanks, and the description gives up the same 10 (54 to
    // 44), so the row's full width stays equal.
    descriptionWidth = kDescriptionWidthWithDate;
    if (entry.Kind == EntryKind::Missing) {
      dateField.assign(kDateTextWidth + 2, ' ');
    } else {
      dateField = entry.DateText.str();
      dateField.resize(kDateTextWidth, ' ');
      dateField += "  ";
    }
  }

  std::string text = NameColumnText(entry);
  text.resize(kNameField, ' ');
  switch (entry.Kind) {
    case EntryKind::Present:
    case EntryKind::Orphan: {
      const std::string size = SizeText(entry.Size);
      if (size.size() < kSizeWidth) text.append(kSizeWidth - size.size(), ' ');
      text += size;
      text += ' ';
      text += dateField;
      break;
    }
    case EntryKind::Missing:
      // Eight characters, as wide as the size field and its blank, so the date and description
      // stay in line.
      text += "Missing ";
      text += dateField;
      break;
    case EntryKind::Comment:
      text += "Whoops!!";
      break;
    default:
      text += " *** Invalid Data  ***";
      break;
  }
  text += std::string_view(entry.Description.str()).substr(0, descriptionWidth);
  text.resize(std::min(text.size(), static_cast<std::size_t>(kLastTextColumn - column + 1)));

  SetColor(Normal);
  GotoXY(column, row);
  ClearEol();
  Write(text);
}

void ShowCursor(EditorState& state) {
  if (!state.CursorHidden) return;
  const int row = CursorRow(state);
  // With no row to highlight, CursorHidden stays true and a later call tries again.
  if (row == 0) return;
  GotoXY(1, row);
  WriteNumberAndMarker(state, state.CurrentLine, true);
  state.CursorHidden = false;
}

void HideCursor(EditorState& state) {
  if (state.CursorHidden) return;
  const int row = CursorRow(state);
  // Repaints the number from the present CurrentLine, TopLine and mark; had CurrentLine changed
  // before this call, the old highlight would stay on the screen.
  if (row != 0) DrawLineNumber(state, state.CurrentLine, row);
  state.CursorHidden = true;
}

// Selects no colour, so the prompt appears in whatever colour the caller set, and leaves the
// cursor in column 1 for the question.
void OpenPromptLine() {
  GotoXY(1, 24);
  ClearEol();
  GotoXY(70, 24);
  Write("Esc");
  GotoXY(1, 24);
}

}  // namespace kvl
