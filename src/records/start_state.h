// What start-up saves so that the exit can restore it.
#pragma once

#include <cstdint>
#include <string>

namespace kvl {

struct StartState {
  uint8_t SavedFg = 255;  // PC colour numbers; 255 when colours are off
  uint8_t SavedBg = 255;
  std::string StartDirectory;  // "C:\BBS"
};

}  // namespace kvl
