// E edits the current comment or description in place; O overwrites it with
// the comment or description of another line. Either way a comment stays a
// comment when FILES.BBS is read again: a text that would start with a file
// name's character gets one blank in front.
#include "editor/commands/edit_entry.h"

#include <algorithm>
#include <string>

#include "records/settings.h"
#include "editor/core/field_editor.h"
#include "editor/core/page_display.h"
#include "store/catalogue_format.h"
#include "term/input.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr int kCommentFieldLength = 127;
// Comments longer than this are cut to kCommentKeptLength when edited,
// unless they carry escape codes (colour codes make a line longer than it
// shows).
constexpr std::size_t kCommentCutFrom = 80;
constexpr std::size_t kCommentKeptLength = 79;
// What a comment gives when it overwrites another line.
constexpr std::size_t kCommentToComment = 79;
constexpr std::size_t kCommentToDescription = 55;
constexpr int kLineDigits = 4;

bool HasCurrentEntry(const EditorState& state) {
  const AreaListing& listing = state.Listing;
  return state.CurrentLine >= 1 && state.CurrentLine <= listing.Count &&
         listing.Slots[state.CurrentLine] != nullptr;
}

// Puts a blank in front of a text that the loader would otherwise take for a
// file name.
void KeepAComment(std::string& text) {
  if (!IsCommentLine(text)) text.insert(0, 1, ' ');
}

void RedrawCurrentLine(EditorState& state) {
  const int line = state.CurrentLine;
  if (!IsOnPage(state, line)) return;
  if (state.Listing.Entry(line).Kind == EntryKind::Comment) {
    DrawCommentEntry(state, line, RowOf(state, line));
  } else {
    DrawFileEntry(state, line, RowOf(state, line));
  }
}

int DigitsOf(int number) {
  int digits = 1;
  for (; number >= 10; number /= 10) ++digits;
  return digits;
}

}  // namespace

void EditEntry(EditorState& state) {
  // An empty listing has no line to edit; nothing changes.
  if (!HasCurrentEntry(state)) return;
  AreaListing& listing = state.Listing;
  FileEntry& entry = listing.Entry(state.CurrentLine);

  if (entry.Kind == EntryKind::Comment) {
    std::string text = entry.Text.str();
    EditField(text, kCommentFieldLength);
    KeepAComment(text);
    if (text.size() >= kCommentCutFrom && text.find('\x1b') == std::string::npos) {
      text.resize(kCommentKeptLength);
    }
    entry.Text = text;
    RedrawCurrentLine(state);
  } else if (entry.Kind == EntryKind::Present || entry.Kind == EntryKind::Missing) {
    std::string description = entry.Description.str();
    EditField(description, DescriptionFieldWidth());
    entry.Description = description;
    RedrawCurrentLine(state);
  }
  // An orphan's description is not edited, yet the listing counts as changed.
  listing.Changed = true;
}

void OverwriteDescription(EditorState& state) {
  if (!HasCurrentEntry(state)) return;
  AreaListing& listing = state.Listing;
  const int current = state.CurrentLine;
  FileEntry& entry = listing.Entry(current);
  if (entry.Kind == EntryKind::Orphan) return;

  SetColor(Special);
  OpenPromptLine();
  Write("Overwrite comment/descr with the one from line ");
  uint8_t choice = 0;
  int source = -1;
  // Four digits name every line up to 9999; a longer listing takes as many
  // digits as its last line has.
  const int digits = std::max(kLineDigits, DigitsOf(listing.Count));
  InputChoice(choice, source,
              ChoiceQuestion(MakeKeySet({kEscape}), digits).Taking(1, current - 1).OrTaking(current + 1,
                                                                                             listing.Count));
  if (choice == kEscape || source < 1 || source > listing.Count || source == current ||
      listing.Slots[source] == nullptr) {
    return;
  }

  const FileEntry& from = listing.Entry(source);
  std::string text;
  if (from.Kind == EntryKind::Comment) {
    const std::size_t keep =
        entry.Kind == EntryKind::Comment ? kCommentToComment : kCommentToDescription;
    text = from.Text.str().substr(0, keep);
  } else {
    text = from.Description.str();  // an orphan's is "Orphan"
  }

  if (entry.Kind == EntryKind::Present || entry.Kind == EntryKind::Missing) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
      text.clear();  // blanks only
    } else {
      text.erase(0, first);
    }
    entry.Description = text;
    RedrawCurrentLine(state);
  } else if (entry.Kind == EntryKind::Comment) {
    KeepAComment(text);
    entry.Text = text;
    RedrawCurrentLine(state);
  }
  listing.Changed = true;
}

}  // namespace kvl
