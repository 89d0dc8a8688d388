// The header row names the area being edited.
#include "editor/core/header.h"

#include "term/terminal.h"

namespace kvl {

std::string AreaHeaderText(const EditorState& state) {
  std::string text;
  if (const AreaRecord* area = state.Areas.Area(state.Listing.AreaNumber)) text = area->Folder();
  return text + "     " + state.Listing.DirDescription.str();
}

int HeaderColumn(std::size_t length) {
  // The cast to int comes before the subtraction because size_t is unsigned: a length of 90 gives
  // -10 / 2 = -5 here and so column 1, where unsigned arithmetic would wrap round.
  const int column = (80 - static_cast<int>(length)) / 2;
  return column < 1 ? 1 : column;
}

void DrawHeader(const EditorState& state) {
  SetColor(Border);
  GotoXY(1, 1);
  ClearEol();
  GotoXY(HeaderColumn(state.HeaderText.size()), 1);
  Write(state.HeaderText.str());
}

}  // namespace kvl
