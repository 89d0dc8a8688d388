// Cursor and page movement. N is the listing's Count, P the page size; every
// move keeps TopLine <= CurrentLine <= TopLine + P - 1.
#include "editor/core/movement.h"

#include <algorithm>

#include "editor/core/page_display.h"

namespace kvl {
namespace {

// These functions change only numbers and flags in the state, and the main loop draws the page
// later when RedrawPage is set. HideCursor must run before CurrentLine or TopLine changes, because
// it works out the row to draw plain from the old values; ShowCursor then uses the new ones.
// RedrawPage is set only when TopLine changes, so a move within the page costs two line numbers on
// the screen.
int Count(const EditorState& state) { return state.Listing.Count; }
// The line on row 2 when the last line is on row 22; below 1 for a listing
// shorter than a page.
int LastPageTop(const EditorState& state) { return Count(state) - PageSize + 1; }

bool Empty(const EditorState& state) { return Count(state) <= 0; }

}  // namespace

void LineUp(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.JustMoved = true;
  if (state.CurrentLine > 1) {
    --state.CurrentLine;
    if (state.CurrentLine < state.TopLine) {
      state.TopLine = state.CurrentLine;
      state.RedrawPage = true;
    }
  }
  ShowCursor(state);
}

void LineDown(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.JustMoved = true;
  if (state.CurrentLine < Count(state)) {
    ++state.CurrentLine;
    if (state.CurrentLine > state.TopLine + PageSize - 1) {
      ++state.TopLine;
      state.RedrawPage = true;
    }
  }
  ShowCursor(state);
}

void PageUp(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  // Cursor and page are limited to 1 separately, so the cursor's row can change: TopLine 10 and
  // CurrentLine 30 become 1 and 9.
  state.CurrentLine = std::max(1, state.CurrentLine - PageSize);
  if (state.TopLine > 1) {
    state.TopLine = std::max(1, state.TopLine - PageSize);
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void PageDown(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.CurrentLine = std::min(state.CurrentLine + PageSize, Count(state));
  const int top = std::min(state.TopLine + PageSize, LastPageTop(state));
  // Stops the page from moving backward: with 10 lines LastPageTop is -10, and TopLine stays 1.
  if (top > state.TopLine) {
    state.TopLine = top;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void FirstLine(EditorState& state) {
  if (Empty(state) || state.CurrentLine < 2) return;
  HideCursor(state);
  state.CurrentLine = 1;
  if (state.TopLine > 1) {
    state.TopLine = 1;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void LastLine(EditorState& state) {
  if (Empty(state) || state.CurrentLine >= Count(state)) return;
  HideCursor(state);
  state.CurrentLine = Count(state);
  const int top = LastPageTop(state);
  if (state.TopLine < top) {
    state.TopLine = top;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void ScrollBackWithCursor(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.JustMoved = true;
  if (state.TopLine > 1) {
    --state.TopLine;
    if (state.CurrentLine > 1) --state.CurrentLine;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void ScrollOnWithCursor(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.JustMoved = true;
  if (state.TopLine < LastPageTop(state)) {
    ++state.TopLine;
    if (state.CurrentLine < Count(state)) ++state.CurrentLine;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void ScrollBackKeepCursor(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.JustMoved = true;
  // The entry slides one row down, so it must not be on the last row already.
  if (state.CurrentLine < state.TopLine + PageSize - 1 && state.TopLine > 1) {
    --state.TopLine;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void ScrollOnKeepCursor(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.JustMoved = true;
  // Here the entry slides one row up, so it must lie below the first row.
  if (state.TopLine < state.CurrentLine && state.TopLine < LastPageTop(state)) {
    ++state.TopLine;
    state.RedrawPage = true;
  }
  ShowCursor(state);
}

void CursorToPageTop(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.CurrentLine = state.TopLine;
  ShowCursor(state);
}

void CursorToPageBottom(EditorState& state) {
  if (Empty(state)) return;
  HideCursor(state);
  state.CurrentLine = std::min(state.TopLine + PageSize - 1, Count(state));
  ShowCursor(state);
}

void KeepCursorInListing(EditorState& state) {
  const int count = Count(state);
  if (count <= 0) {
    if (state.CurrentLine != 0 || state.TopLine != 1) state.RedrawPage = true;
    state.CurrentLine = 0;
    state.TopLine = 1;
    return;
  }
  const int line = std::clamp(state.CurrentLine, 1, count);
  int top = std::max(1, state.TopLine);
  if (line < top || line > top + PageSize - 1) top = std::max(1, std::min(line, LastPageTop(state)));
  if (line != state.CurrentLine || top != state.TopLine) {
    state.CurrentLine = line;
    state.TopLine = top;
    state.RedrawPage = true;
  }
}

}  // namespace kvl
