// The full-screen editor of one area's listing.
#pragma once

#include "editor/core/editor_state.h"
#include "records/area_table.h"
#include "store/listing.h"

namespace kvl {

// Edits the listing until the operator presses Q. On return the area table no
// longer holds the temporary areas that move and copy defined during the run.
void RunEditor(AreaListing& listing, AreaTable& areas);

// Where an editing run starts: on line 1, or where the state's cursor and
// page are (the editor coming back after a write-back that failed).
enum class EditorStart { FirstLine, WhereItWas };

// The same on a state made by the caller (its Listing and Areas); the state
// shows afterwards where the run left the cursor and the page.
void RunEditor(EditorState& state, EditorStart start = EditorStart::FirstLine);

// The start of an editing run: rows 1 and 23 drawn, HeaderText set, the
// cursor on line 1 of the first page (or left where it was).
void StartEditing(EditorState& state, EditorStart start = EditorStart::FirstLine);

// The quit step: empties the area-table slots of the temporary areas that
// move and copy defined during the run (IsTemp, description "$$$").
void DropTemporaryAreas(EditorState& state);

}  // namespace kvl
