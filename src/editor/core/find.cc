// F: the search text is asked for on row 24 (the last one offered again); a
// text with "*" or "?" is a file-name pattern for the names of file entries,
// any other text is looked for, in any case, in descriptions, comment lines
// and names. The text and the line last found outlive the editing run, so F
// and Enter find the next match, in this area or the next one.
#include "editor/core/find.h"

#include <algorithm>
#include <string_view>

#include "records/settings.h"
#include "editor/core/command_bar.h"
#include "editor/core/field_editor.h"
#include "editor/core/key_code.h"
#include "editor/core/page_display.h"
#include "store/catalogue_format.h"
#include "store/listing.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kFindTextMax = 78;
constexpr std::size_t kExpandedLength = 12;
constexpr int kPromptRow = 22;

constexpr std::string_view kPrompt = "Enter String to Find:   (wildcards OK in file names) ";
constexpr std::string_view kNotFound = " NOT FOUND ";
constexpr std::string_view kPressAnyKey = "        press any key... ";
// The NOT FOUND line stays on row 24: the search text shown in it is cut so
// that the whole line ends by column 79.
constexpr std::size_t kNotFoundTextMax = 79 - kNotFound.size() - kPressAnyKey.size();

// Program-run memory of the search.
std::string findText;
int findLine = 1;

bool IsPattern(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

char At(const std::string& text, std::size_t i) { return i < text.size() ? text[i] : ' '; }

// pattern: the expanded, upper-cased pattern.
bool PatternMatches(const std::string& pattern, const FileEntry& entry) {
  if (entry.Kind == EntryKind::Comment) return false;
  const std::string name = ExpandFileName(DosUpperCase(entry.Name.str()));
  for (std::size_t i = 0; i < kExpandedLength; ++i) {
    const char p = At(pattern, i);
    if (p != '?' && p != At(name, i)) return false;
  }
  return true;
}

// A long name against the upper-cased pattern as it was typed: "*" stands
// for any run of characters (points too), "?" for one character.
bool LongNameMatches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether DosUpperCase(field) holds wanted, without making that copy: the
// search runs once an entry over every line of a large area.
bool HoldsUpperCased(std::string_view field, std::string_view wanted) {
  if (wanted.empty()) return true;
  return std::search(field.begin(), field.end(), wanted.begin(), wanted.end(),
                     [](char have, char want) { return UpperAscii(have) == want; }) != field.end();
}

// text: the upper-cased search text.
bool TextMatches(std::string_view text, const FileEntry& entry) {
  if (entry.Kind == EntryKind::Comment) return HoldsUpperCased(entry.Text, text);
  return HoldsUpperCased(entry.Description, text) || HoldsUpperCased(entry.Name, text);
}

// The search text as the NOT FOUND line shows it: an escape character as the
// ESC CHAR character that stood for it in the field, cut to fit the row.
std::string ShownSearchText() {
  std::string shown = findText.substr(0, kNotFoundTextMax);
  std::replace(shown.begin(), shown.end(), '\x1b', settings.EscChar);
  return shown;
}

void ShowNotFound() {
  SetColor(Special);
  GotoXY(1, 23);
  ClearEol();
  GotoXY(1, 24);
  ClearEol();
  Write(ShownSearchText());
  Write(kNotFound);
  Write(kPressAnyKey);
  findLine = 1;
  ReadCommandKey();  // an extended key is taken whole
}

void MoveToFound(EditorState& state) {
  const int count = state.Listing.Count;
  HideCursor(state);
  state.CurrentLine = findLine;
  if (state.CurrentLine < state.TopLine) {
    state.TopLine = state.CurrentLine;
    state.RedrawPage = true;
  }
  if (state.CurrentLine > state.TopLine + PageSize - 1) {
    state.RedrawPage = true;
    state.TopLine = std::max(1, std::min(count - PageSize + 1, state.CurrentLine));
  }
}

// Row 22 showed the prompt; when the page is not drawn again anyway, the
// line on it is put back.
void RestorePromptRow(EditorState& state) {
  const int line = state.TopLine + PageSize - 1;
  if (line > state.Listing.Count) {
    SetColor(Normal);
    GotoXY(1, kPromptRow);
    ClearEol();
    return;
  }
  DrawLineNumber(state, line, kPromptRow);
  switch (state.Listing.Entry(line).Kind) {
    case EntryKind::Comment:
      DrawCommentEntry(state, line, kPromptRow);
      break;
    case EntryKind::Present:
    case EntryKind::Missing:
    case EntryKind::Orphan:
      DrawFileEntry(state, line, kPromptRow);
      break;
    default:
      SetColor(Error);
      GotoXY(1, kPromptRow);
      ClearEol();  // no rest of the prompt behind the warning
      Write(" *** invalid data *** ");
      SetColor(Normal);
      break;
  }
  if (line == state.CurrentLine) {
    HideCursor(state);
    ShowCursor(state);
  }
}

}  // namespace

const std::string& FindText() { return findText; }
int FindLine() { return findLine; }

void ResetFindMemory() {
  findText.clear();
  findLine = 1;
}

std::string ExpandFileName(std::string name) {
  const std::size_t point = name.find('.');
  if (point == std::string::npos) {
    if (name.size() < 8) name.resize(8, ' ');
    name += ".   ";
  } else {
    // The point goes to position 9 (index 8).
    if (point < 8) name.insert(point, 8 - point, ' ');
    if (name.size() < kExpandedLength) name.resize(kExpandedLength, ' ');
  }
  for (std::size_t star = name.find('*'); star != std::string::npos; star = name.find('*', star)) {
    name[star] = '?';
    for (std::size_t i = star + 1; i < name.size() && name[i] == ' '; ++i) name[i] = '?';
  }
  return name;
}

void FindFrom(EditorState& state, const std::string& text, int& line) {
  const AreaListing& listing = state.Listing;
  if (line < 1) line = 1;
  // Nothing to test: an empty listing, or a start past its end (a line kept
  // from a longer listing).
  if (line > listing.Count) {
    line = -1;
    return;
  }
  std::string wanted = DosUpperCase(text);
  const std::string typed = wanted;
  const bool pattern = IsPattern(wanted);
  if (pattern) wanted = ExpandFileName(wanted);
  for (; line <= listing.Count; ++line) {
    const FileEntry& entry = listing.Entry(line);
    // Under LONG NAMES a long name is matched against the pattern as typed.
    if (pattern && entry.Kind != EntryKind::Comment && settings.LongNames && IsLongFileName(entry.Name)) {
      if (LongNameMatches(typed, entry.Name)) return;
      continue;
    }
    if (pattern ? PatternMatches(wanted, entry) : TextMatches(wanted, entry)) return;
  }
  line = -1;
}

void FindEntry(EditorState& state) {
  const int count = state.Listing.Count;
  const std::string saved = findText;

  SetColor(Border);
  GotoXY(1, kPromptRow);
  ClearEol();
  Write(kPrompt);
  EditField(findText, kFindTextMax);  // at most 78 characters on return

  if (findText != saved) {
    findLine = 1;
  } else if (count > 0) {
    // The same text again: the search goes on after the line last found.
    // A line kept from a longer listing is cut to this one's last line; after
    // a match on the last line itself nothing is left to search, and the
    // search says so instead of finding that line again and again. With an
    // empty listing there is no line to go on to; the line is kept for the
    // next listing.
    findLine = findLine > count ? count : findLine + 1;
  }

  // An empty listing is not searched: no entry is read, nothing moves.
  if (!findText.empty() && count > 0) {
    int line = findLine;
    FindFrom(state, findText, line);
    findLine = line;
    if (line == -1) {
      ShowNotFound();
    } else {
      MoveToFound(state);
    }
  }

  if (!state.RedrawPage) RestorePromptRow(state);
  DrawCommandBar();
}

}  // namespace kvl
