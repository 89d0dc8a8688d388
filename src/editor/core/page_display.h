// Rows 2 to 22 of the editor screen: the page of listing lines, the
// highlighted current line, and row 24 made ready for a prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/core/editor_state.h"

namespace kvl {

// Draws the page when RedrawPage is set (only the line-number columns when
// RedrawEntries is false); clears the rows after the last line.
void DrawPage(EditorState& state);

// Columns 1 to the marker column of a page row, for a line that is not
// highlighted: the number right-aligned and the marker ("<" when marked).
void DrawLineNumber(EditorState& state, int line, int row);
// A comment line from the entry column on, cut to the row.
void DrawCommentEntry(EditorState& state, int line, int row);
// A file line from the entry column on: name, size, date (SHOW DATE) and
// description, never past column 79.
void DrawFileEntry(EditorState& state, int line, int row);

// The current line's number highlighted ("*", "#" when marked), unless it is
// already; does nothing while the listing is empty or the line is off the page.
void ShowCursor(EditorState& state);
// The current line's number plain, unless it is already.
void HideCursor(EditorState& state);

// Row 24 cleared with "Esc" at column 70; the cursor at column 1. The colour
// is not changed.
void OpenPromptLine();

// Width of the line-number field for a listing of `count` lines: 3, or the
// digits of count when it has more. The marker follows the field; entries
// start one column after the marker.
int NumberWidthFor(int count);
// The first column of the entries for a line-number field of that width.
inline int EntryColumn(int numberWidth) { return numberWidth + 2; }

// The mark in the last column of a name cut to the name column (CP437 ">>").
inline constexpr char kCutMark = '\xAF';
// The name column's text of a file entry: its shown name (the spelling of a
// long name under LONG NAMES), a name longer than 12 cut to its first 11
// characters and kCutMark.
std::string NameColumnText(const FileEntry& entry);
// A name longer than the name column as row 24 shows it in place of the
// context text: whole when it fits in 79 columns, else its first 39 and
// last 39 characters around kCutMark.
std::string WholeNameText(std::string_view name);

// A name for a message of row 24 that leaves `room` columns for it: whole
// when it fits, else its first room - 1 characters and kCutMark (only a
// long name can be too long).
std::string NameInMessage(std::string_view name, std::size_t room);

// A size as the 7-column size field shows it: in full below ten million
// bytes, otherwise rounded to K, M, G, T or P units of 1024 ("9766K").
std::string SizeText(int64_t size);

// The screen row of a line, and whether the line lies on the page.
inline int RowOf(const EditorState& state, int line) { return line - state.TopLine + 2; }
bool IsOnPage(const EditorState& state, int line);

}  // namespace kvl
