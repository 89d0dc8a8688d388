// Readable test names for cases that run once per line end: "CrLf", "Lf",
// "Cr" instead of the index or the raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kvl::test {

inline std::string LineEndName(const ::testing::TestParamInfo<std::string>& info) {
  const std::string_view end = info.param;
  if (end == "\r\n") return "CrLf";
  if (end == "\n") return "Lf";
  if (end == "\r") return "Cr";
  return "Other" + std::to_string(info.index);
}

}  // namespace kvl::test
