// The field editor: one line of text edited in place on row 24, with insert
// and overwrite modes, cursor and word movement and deletion by control keys
// (a remote caller without cursor keys can use every one of them), and a view
// that scrolls over a field wider than the screen. Row 23 shows the mode and
// the control keys while it runs and the command bar again at the end.
#include "editor/core/field_editor.h"

#include <algorithm>
#include <string_view>

#include "records/settings.h"
#include "editor/core/command_bar.h"
#include "editor/core/key_code.h"
#include "term/key_decoder.h"
#include "term/terminal.h"

namespace kvl {
namespace {

constexpr char kEscape = 27;
constexpr std::size_t kWorkLength = 255;  // the working text never holds more
constexpr int kFieldRow = 24;
constexpr int kModeRow = 23;
constexpr int kScreenWidth = 79;  // the widest visible part of a field
// Added to a UTF-8 caller's CP437 character (128 to 255) to tell it from the
// extended keys' codes.
constexpr int kTypedCp437 = 0x100;
constexpr int kNoKey = -1;  // a byte that is no key: ignored

constexpr std::string_view kInsertModeText = " Insert Mode   ";
constexpr std::string_view kOverwriteModeText = " Overwrite Mode";
constexpr std::string_view kKeyHelpMoves = "  ^V=Ins  ^W/^A/^S=Left  ^D/^F/^R=Right";
constexpr std::string_view kKeyHelpDeletes = "  ^G=DelCur  ^H=DelLeft ";

// The first description column of a file entry, as a comment's position:
// after Tab the text starts at the position after it (22, or 32 with SHOW
// DATE), which stands on screen where the descriptions start.
constexpr int kIndentColumn = 21;
constexpr int kIndentColumnWithDate = 31;

std::string_view ModeText(bool insertMode) {
  return insertMode ? kInsertModeText : kOverwriteModeText;
}

// One editing of one field. Positions in the text count from 1, as the
// cursor column does: position c stands in column c - L + 1 of row 24.
class FieldEditor {
 public:
  FieldEditor(const std::string& text, int maxLen)
      : b_(text.substr(0, kWorkLength)),
        maxLen_(std::clamp(maxLen, 0, static_cast<int>(kWorkLength))),
        width_(std::min(maxLen_, kScreenWidth)),
        insertMode_(settings.EditInsert) {
    // The escape character cannot be typed: the ESC CHAR character stands
    // for it inside the field.
    std::replace(b_.begin(), b_.end(), kEscape, settings.EscChar);
    start_ = b_;
  }

  std::string Run() {
    SetColor(Border);
    GotoXY(1, kModeRow);
    ClearEol();
    Write(ModeText(insertMode_));
    Write(kKeyHelpMoves);
    Write(kKeyHelpDeletes);
    SetColor(Special);

    for (;;) {
      if (redraw_) {
        DrawField();
        PlaceCursor();
        redraw_ = false;
      }
      const int key = ReadKey();
      // Enter ends the editing; so does a lost link, where no key will ever
      // come again (the text stands as edited so far).
      if (key == '\r' || CallerGone()) break;
      Act(key);
    }

    // A text left as it came keeps all of it, also past maxLen (a
    // description loaded longer than its field): only an edited text is cut.
    const bool edited = b_ != start_;
    std::replace(b_.begin(), b_.end(), settings.EscChar, kEscape);
    DrawCommandBar();
    SetColor(Normal);
    return edited ? b_.substr(0, static_cast<std::size_t>(maxLen_)) : b_;
  }

 private:
  int Length() const { return static_cast<int>(b_.size()); }
  char At(int position) const { return b_[static_cast<std::size_t>(position - 1)]; }

  // The key as a command code: an extended key is 128 plus its scan code
  // (the scan code itself when that is 128 or more). A UTF-8 caller's CP437
  // character (a byte of 128 or more on its own) is kTypedCp437 plus it;
  // for any other caller such a byte is no PC key (a UTF-8 keyboard sends
  // them for its letters) and edits nothing.
  static int ReadKey() {
    const uint8_t first = GetKey();
    if (first >= 128) return Utf8Caller() ? kTypedCp437 + first : kNoKey;
    if (first != 0 || !KeyWaiting()) return first;
    const uint8_t scan = GetKey();
    return scan < 128 ? 128 + scan : scan;
  }

  void DrawField() {
    GotoXY(1, kFieldRow);
    ClearEol();
    if (left_ <= Length()) {
      // Control bytes show as "." (Write), as on the page; the text keeps them.
      Write(std::string_view(b_).substr(static_cast<std::size_t>(left_ - 1), static_cast<std::size_t>(width_)));
    }
  }

  void PlaceCursor() { GotoXY(cursor_ - left_ + 1, kFieldRow); }

  // Brings the cursor into view (scrolling when it lies right of the view,
  // or left of it) or just puts the screen cursor on it.
  void ShowCursorInField() {
    if (cursor_ - left_ + 1 > width_) {
      left_ = std::max(1, cursor_ - width_ + 1);
      redraw_ = true;
    } else if (cursor_ < left_) {
      left_ = cursor_;
      redraw_ = true;
    } else {
      PlaceCursor();
    }
  }

  void Bell() { WriteBell(); }

  void Act(int key) {
    switch (key) {
      case Ctrl('G'):
      case kKeyDel:
        if (cursor_ <= maxLen_) {
          if (cursor_ <= Length()) b_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
          redraw_ = true;
        }
        break;
      case Ctrl('H'):
        if (cursor_ > 1) {
          --cursor_;
          if (cursor_ <= Length()) b_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
          if (cursor_ < left_) left_ = cursor_;
          redraw_ = true;
        }
        break;
      case Ctrl('S'):
      case kKeyLeft:
        if (cursor_ > 1) {
          --cursor_;
          MoveLeftDone();
        }
        break;
      case Ctrl('D'):
      case kKeyRight:
        if (cursor_ <= Length()) {
          ++cursor_;
          if (cursor_ - left_ + 1 > width_) {
            ++left_;
            redraw_ = true;
          } else {
            PlaceCursor();
          }
        }
        break;
      case Ctrl('W'):
      case kKeyHome:
        cursor_ = 1;
        MoveLeftDone();
        break;
      case Ctrl('A'):
      case kKeyCtrlLeft:
        WordLeft();
        break;
      case Ctrl('F'):
      case kKeyCtrlRight:
        WordRight();
        break;
      case Ctrl('R'):
      case kKeyEnd:
        cursor_ = std::min(Length() + 1, maxLen_);
        cursor_ = std::max(cursor_, 1);
        ShowCursorInField();
        break;
      case Ctrl('V'):
      case kKeyIns:
        insertMode_ = !insertMode_;
        GotoXY(1, kModeRow);
        SetColor(Border);
        Write(ModeText(insertMode_));
        SetColor(Special);
        PlaceCursor();
        break;
      case '\t':
        Indent();
        break;
      case scan::kNotCp437:
        Bell();  // a UTF-8 caller's character that CP437 has not
        break;
      default:
        if (key >= 32 && key <= 126) Type(static_cast<char>(key));
        if (key >= kTypedCp437 + 128) Type(static_cast<char>(key - kTypedCp437));
        break;  // Escape and every other key: ignored
    }
  }

  // After a move to the left: scroll when the cursor went left of the view.
  void MoveLeftDone() {
    if (cursor_ < left_) {
      left_ = cursor_;
      redraw_ = true;
    } else {
      PlaceCursor();
    }
  }

  void WordLeft() {
    if (cursor_ <= 1) return;
    int i = cursor_ - 1;
    while (i > 1 && (i > Length() || At(i) == ' ')) --i;
    while (i > 1 && i <= Length() && At(i) != ' ') --i;
    cursor_ = i > 1 ? i + 1 : 1;
    MoveLeftDone();
  }

  void WordRight() {
    if (cursor_ > maxLen_ || cursor_ > Length()) return;
    while (cursor_ <= Length() && At(cursor_) != ' ') ++cursor_;
    while (cursor_ <= Length() && At(cursor_) == ' ') ++cursor_;
    if (cursor_ > maxLen_) cursor_ = maxLen_;
    ShowCursorInField();
  }

  // Tab: the text's first non-blank character goes to the position after the
  // description column, and the cursor onto it. The field then scrolls so
  // that the cursor is in view.
  void Indent() {
    const int column = settings.ShowDate ? kIndentColumnWithDate : kIndentColumn;
    int first = 0;
    if (!b_.empty()) {
      const std::size_t at = b_.find_first_not_of(' ');
      first = at == std::string::npos ? Length() + 1 : static_cast<int>(at) + 1;
    }
    const int blanks = column - first + 1;
    if (blanks > 0) {
      b_.insert(0, static_cast<std::size_t>(blanks), ' ');
      if (b_.size() > kWorkLength) b_.resize(kWorkLength);
    }
    cursor_ = column + 1;
    if (cursor_ < left_ || cursor_ - left_ + 1 > width_) left_ = std::max(1, cursor_ - width_ + 1);
    DrawField();
    PlaceCursor();
  }

  void Type(char ch) {
    if (insertMode_) {
      if (Length() == maxLen_) {
        Bell();
        return;
      }
      const std::size_t at = static_cast<std::size_t>(std::min(cursor_, Length() + 1) - 1);
      b_.insert(at, 1, ch);
      if (b_.size() > kWorkLength) b_.resize(kWorkLength);
      if (cursor_ < maxLen_) ++cursor_;
      if (cursor_ - left_ + 1 > width_) ++left_;
      redraw_ = true;
      return;
    }

    bool stored = true;
    if (cursor_ <= Length()) {
      b_[static_cast<std::size_t>(cursor_ - 1)] = ch;
    } else if (Length() < maxLen_) {
      b_ += ch;
    } else {
      stored = false;
    }
    // A character that could not be stored is not shown either: the field
    // shows only what the text holds, and the bell below tells why.
    if (stored) {
      PlaceCursor();
      WriteChar(ch);
    }
    if (cursor_ < maxLen_) {
      ++cursor_;
    } else {
      Bell();
    }
    if (cursor_ - left_ + 1 > width_) {
      ++left_;
      redraw_ = true;
    } else {
      PlaceCursor();
    }
  }

  std::string b_;
  std::string start_;  // the working text as the field began
  int maxLen_;
  int width_;
  bool insertMode_;
  int cursor_ = 1;
  int left_ = 1;
  bool redraw_ = true;
};

}  // namespace

void EditField(std::string& text, int maxLen) {
  text = FieldEditor(text, maxLen).Run();
}

}  // namespace kvl
