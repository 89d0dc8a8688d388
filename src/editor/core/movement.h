// The cursor and page movement commands of the editor. Each hides the
// highlight, moves CurrentLine and TopLine, asks for a page drawing when the
// page moved, and shows the highlight again. Only the six one-line moves set
// JustMoved. With an empty listing none of them does anything.
#pragma once

#include "editor/core/editor_state.h"

namespace kvl {

void LineUp(EditorState& state);        // Up, P, 8
void LineDown(EditorState& state);      // Down, N, 2
void PageUp(EditorState& state);        // PgUp, U, 9
void PageDown(EditorState& state);      // PgDn, D, 3
void FirstLine(EditorState& state);     // Home, 7
void LastLine(EditorState& state);      // End, 1
void ScrollBackWithCursor(EditorState& state);  // F1, Ctrl-P: the cursor moves with the page
void ScrollOnWithCursor(EditorState& state);    // F2, Ctrl-N
void ScrollBackKeepCursor(EditorState& state);  // F3, Alt-N: the cursor stays on its entry
void ScrollOnKeepCursor(EditorState& state);    // F4, Alt-P
void CursorToPageTop(EditorState& state);       // F5, [
void CursorToPageBottom(EditorState& state);    // F6, ]

// Brings the cursor back into the listing and onto the page after a command
// that shortened the listing: CurrentLine within 1..Count (0 when the
// listing is empty), and the page moved to show it (asking for a page
// drawing) when it lay off the page.
void KeepCursorInListing(EditorState& state);

}  // namespace kvl
