// The state of one editing run, shared by the editor loop and every editor
// command.
#pragma once

#include "editor/core/key_code.h"
#include "records/area_table.h"
#include "platform/bounded_string.h"
#include "store/listing.h"

namespace kvl {

// Listing lines on one page (rows 2 to 22).
inline constexpr int PageSize = 21;

struct EditorState {
  EditorState(AreaListing& listing, AreaTable& areas) : Listing(listing), Areas(areas) {}

  AreaListing& Listing;  // the listing being edited
  AreaTable& Areas;      // all areas; the edited one is Listing.AreaNumber
  // The cursor line, 1..Listing.Count; 0 while the listing is empty.
  int CurrentLine = 1;
  int TopLine = 1;  // the line on row 2; never below 1
  KeyCode LastKey = kNoCommand;  // the command being dispatched
  // Set by the one-line moves: the loop looks for typed-ahead keys before
  // it draws anything.
  bool JustMoved = false;
  bool RedrawPage = true;  // rows 2 to 22 are drawn again before the next key
  // False: the next page drawing redraws only the line-number columns.
  bool RedrawEntries = true;
  // The current line's number is drawn plain, not highlighted.
  bool CursorHidden = true;
  BoundedString<80> HeaderText;  // row 1
  // Width of the line-number field the page was last drawn with (3, or more
  // for listings of 1000 lines and more).
  int NumberWidth = 3;
};

// The editor command behind a key: takes the state, returns nothing.
using EditorCommand = void (*)(EditorState&);

}  // namespace kvl
