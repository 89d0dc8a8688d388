// T, Ctrl-D and Ctrl-T: dates in descriptions, file dates touched.
#pragma once

#include <string>

#include "editor/core/editor_state.h"

namespace kvl {

void DateDescriptions(EditorState& state, bool put);
void TouchFileDates(EditorState& state);
// Today as mm/dd/yy.
std::string TodayText();

}  // namespace kvl
