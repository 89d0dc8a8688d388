// The version text the banner, the title bar and the exit screen show.
#pragma once

namespace kvl {

inline constexpr const char* kVersion = "5.10";

}  // namespace kvl
