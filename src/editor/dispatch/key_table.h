// The editor's key dispatch: one table from command codes to commands.
#pragma once

#include <array>
#include <span>

#include "editor/core/editor_state.h"
#include "editor/core/key_code.h"

namespace kvl {

struct KeyBinding {
  // The command codes that run the command (letters upper case); unused
  // places are kNoCommand.
  std::array<KeyCode, 3> Keys;
  // Null for a command that is listed but not available yet: its keys are
  // taken and do nothing.
  EditorCommand Command;
  const char* What;
};

// Every row of the table.
std::span<const KeyBinding> KeyBindings();

// The row for a command code, or null when the code selects nothing.
const KeyBinding* BindingFor(KeyCode key);

}  // namespace kvl
