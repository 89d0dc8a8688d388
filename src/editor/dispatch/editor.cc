// The editor's main loop: draw what changed, read a key, run its command.
// After a one-line move the loop first polls for a typed-ahead key and, when
// one is there, handles it without drawing anything, so that a held-down
// cursor key scrolls fast over a slow remote line.
#include "editor/dispatch/editor.h"

#include <utility>

#include "records/settings.h"
#include "editor/commands/adopt.h"
#include "editor/core/command_bar.h"
#include "editor/core/context_line.h"
#include "editor/core/header.h"
#include "editor/dispatch/key_table.h"
#include "editor/core/movement.h"
#include "editor/core/page_display.h"
#include "term/terminal.h"

namespace kvl {
namespace {

// True when no key came during the DELAY1 polls after a one-line move, or
// when no wait was asked for: the screen is to be brought up to date.
bool IdleAfterMove(EditorState& state) {
  if (!state.JustMoved) return true;
  int polls = 0;
  do {
    ++polls;
  } while (!KeyWaiting() && polls <= settings.Delay1);
  state.JustMoved = false;
  return polls > settings.Delay1;
}

void Redraw(EditorState& state) {
  DrawPage(state);
  ShowCursor(state);
  DrawContextLine(state);
  SetColor(Normal);
  GotoXY(79, 24);
}

}  // namespace

void StartEditing(EditorState& state, EditorStart start) {
  state.HeaderText = AreaHeaderText(state);
  DrawHeader(state);
  WriteCommandBarRow();  // the colour is still Border
  if (start == EditorStart::FirstLine) {
    state.CurrentLine = 1;
    state.TopLine = 1;
  }
  state.JustMoved = false;
  state.RedrawPage = true;
  state.RedrawEntries = true;
}

void RunEditor(EditorState& state, EditorStart start) {
  StartEditing(state, start);
  bool firstShown = start == EditorStart::FirstLine;
  do {
    KeepCursorInListing(state);
    if (IdleAfterMove(state)) Redraw(state);
    // The load's note, over the first page; then row 24 as it was.
    if (std::exchange(firstShown, false) && TellOrphansLeftByAdoptAll(state)) Redraw(state);
    state.LastKey = ReadCommandKey();
    if (CallerGone()) {
      // Nobody is left to press Q: leave as Q would.
      DropTemporaryAreas(state);
      return;
    }
    if (const KeyBinding* binding = BindingFor(state.LastKey); binding && binding->Command) {
      binding->Command(state);
    }
  } while (state.LastKey != 'Q');
}

void RunEditor(AreaListing& listing, AreaTable& areas) {
  EditorState state(listing, areas);
  RunEditor(state);
}

void DropTemporaryAreas(EditorState& state) {
  AreaTable& areas = state.Areas;
  for (int n = 0; n <= areas.LastArea && n < static_cast<int>(areas.Slots.size()); ++n) {
    const AreaRecord* area = areas.Slots[n].get();
    if (area != nullptr && area->IsTemp && area->AreaDescription.str() == "$$$") areas.Slots[n].reset();
  }
}

}  // namespace kvl
