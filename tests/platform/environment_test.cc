// Environment variables and command-line parameters.
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvl::dos {
namespace {

// Checks that a variable reads back whole, and as an empty string once unset, and that stored
// parameters are counted without the program name.
TEST(EnvironmentTest, VariablesEmptyWhenUnset) {
  setenv("KVL_TEST_VALUE", "a b", 1);
  EXPECT_EQ(GetEnv("KVL_TEST_VALUE"), "a b");
  unsetenv("KVL_TEST_VALUE");
  EXPECT_EQ(GetEnv("KVL_TEST_VALUE"), "");
}

TEST(EnvironmentTest, Parameters) {
  char program[] = "karvel", first[] = "/L", second[] = "/srv/bbs/areas.lst";
  char* argv[] = {program, first, second, nullptr};
  SetParameters(3, argv);
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "/L");
  EXPECT_EQ(ParamStr(2), "/srv/bbs/areas.lst");
  // Past the count, and at 0 although argv[0] holds "karvel", the answer is an empty string.
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(0), "");
  SetParameters(std::vector<std::string>{});
  EXPECT_EQ(ParamCount(), 0);
}

}  // namespace
}  // namespace kvl::dos
