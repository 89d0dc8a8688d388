// T, Ctrl-D and Ctrl-T. Many file lists start a description with the date the
// file came in: T puts such a date (the file's own, or today's) in front of
// the descriptions, replacing one that is there; Ctrl-D takes it out again;
// Ctrl-T sets the files' own dates on disk to the present moment.
#include "editor/commands/dating.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "records/settings.h"
#include "editor/core/line_range.h"
#include "editor/core/page_display.h"
#include "platform/dos_time.h"
#include "platform/file_ops.h"
#include "platform/io_result.h"
#include "store/listing.h"
#include "term/input.h"
#include "term/io_error_text.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr std::size_t kDateLength = 8;      // mm/dd/yy
constexpr std::size_t kDatedRestLength = 46;  // what is kept of a description behind a new date

std::string DateTextFrom(const dos::DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", t.month % 100, t.day % 100, t.year % 100);
  return text;
}

// A word of exactly eight characters, "/" third and sixth, digits elsewhere.
// Month and day are not checked against the calendar.
bool IsDescriptionDate(std::string_view word) {
  if (word.size() != kDateLength) return false;
  for (std::size_t i = 0; i < kDateLength; ++i) {
    const bool slash = i == 2 || i == 5;
    if (slash ? word[i] != '/' : !std::isdigit(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

// The description without a date at its front (the date and the blank after
// it are gone); unchanged when it does not start with one.
std::string WithoutDate(const std::string& description) {
  const std::size_t blank = description.find(' ');
  const std::size_t wordLength = blank == std::string::npos ? description.size() : blank;
  if (!IsDescriptionDate(std::string_view(description).substr(0, wordLength))) return description;
  return wordLength >= description.size() ? std::string() : description.substr(wordLength + 1);
}

bool IsChosen(const LineRange& range, const FileEntry& entry) {
  return entry.Kind == EntryKind::Present && (range.ByRange || entry.Marked);
}

// The chosen lines of a range, kept inside the listing.
int FirstLine(const LineRange& range) { return std::max(range.First, 1); }
int LastLine(const LineRange& range, const AreaListing& listing) {
  return std::min(range.Last, listing.Count);
}

// F, S or Escape; a caller who has gone answers Escape. An extended key is
// read whole, so that Del (scan code 83, "S") does not answer S.
uint8_t FileOrSystemDate() {
  for (;;) {
    const uint8_t key = ReadPromptKey();
    if (CallerGone()) return kEscape;
    if (key == 'F' || key == 'S' || key == kEscape) return key;
  }
}

// Row 24 in the Error colours until a key is pressed; false when that key is
// Escape (the operator stops the command there). An extended key is read
// whole: its scan code is no command for the editor.
bool ShowTouchFailure(const std::string& path, const std::string& message) {
  SetColor(Error);
  GotoXY(1, 24);
  ClearEol();
  // A long file name may make the path longer than the row.
  Write("Touch - " + NameInMessage(path, 79 - std::string_view("Touch -  (press key) ").size() - message.size()) + message +
        " (press key) ");
  const uint8_t key = ReadPromptKey();
  SetColor(Normal);
  return key != kEscape && !CallerGone();
}

// Sets the date of an entry's file; false (after the message) when it could
// not be set. goOn tells whether the operator wants the next file touched.
bool TouchFile(const EditorState& state, const FileEntry& entry, uint32_t now, bool& goOn) {
  const AreaRecord* area = state.Areas.Area(state.Listing.AreaNumber);
  if (area == nullptr) {
    goOn = ShowTouchFailure(entry.Name.str(), IoErrorMessage(dos::kPathNotFound));
    return false;
  }
  const std::string path = area->Folder() + "\\" + entry.Name.str();
  // Without sysop rights a link in the area is touched itself, never a file
  // elsewhere that it points to.
  if (dos::SetFileTime(path, now, /*followLinks=*/settings.Sysop)) return true;
  std::string name;
  std::string message;
  if (!IoErrorText(path, name, message)) message = IoErrorMessage(dos::kAccessDenied);
  goOn = ShowTouchFailure(path, message);
  return false;
}

}  // namespace

std::string TodayText() { return DateTextFrom(dos::Now()); }

void DateDescriptions(EditorState& state, bool put) {
  AreaListing& listing = state.Listing;
  // An empty listing has no description to date: no question is asked.
  if (listing.Count <= 0) return;

  const char* verb = put ? "date the descr of " : "del date from desc of ";
  SetColor(Special);
  const LineRange range = AskLineRange(state, verb, false);
  if (range.Answer == kEscape) return;

  uint8_t which = 0;
  if (put) {
    OpenPromptLine();
    Write("put File date or System date in descr of " + range.Phrase);
    which = FileOrSystemDate();
    if (which == kEscape) return;
  }
  // Read once, so that every description of one command gets the same day.
  const std::string today = which == 'S' ? TodayText() : std::string();

  for (int i = FirstLine(range); i <= LastLine(range, listing); ++i) {
    FileEntry* entry = listing.Slots[i].get();
    if (entry == nullptr || !IsChosen(range, *entry)) continue;
    std::string description = WithoutDate(entry->Description.str());
    if (put) {
      const std::string date = which == 'F' ? entry->DateText.str() : today;
      description = date + " " + description.substr(0, kDatedRestLength);
    }
    entry->Description = description;
    if (IsOnPage(state, i)) DrawFileEntry(state, i, RowOf(state, i));
    listing.Changed = true;
  }
}

void TouchFileDates(EditorState& state) {
  AreaListing& listing = state.Listing;
  // An empty listing has no file to touch: no question is asked.
  if (listing.Count <= 0) return;

  SetColor(Special);
  const LineRange range = AskLineRange(state, "touch file dates of ", false);
  if (range.Answer == kEscape) return;

  // One reading of the clock for all the files, before the first one: the
  // packed moment and its date text come from the same instant.
  const dos::DateTime clock = dos::Now();
  const std::string today = DateTextFrom(clock);
  const uint32_t now = dos::PackDosTime(clock);

  for (int i = FirstLine(range); i <= LastLine(range, listing); ++i) {
    FileEntry* entry = listing.Slots[i].get();
    if (entry == nullptr || !IsChosen(range, *entry)) continue;
    bool goOn = true;
    if (!TouchFile(state, *entry, now, goOn)) {
      // The entry keeps its old date; the next file is touched unless the
      // operator pressed Escape at the message.
      if (!goOn) break;
      continue;
    }
    entry->FileTime = now;
    entry->DateText = today;
    if (settings.ShowDate && IsOnPage(state, i)) DrawFileEntry(state, i, RowOf(state, i));
    listing.Changed = true;
    if (i == state.CurrentLine) ShowCursor(state);
  }
}

}  // namespace kvl
