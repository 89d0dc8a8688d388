// Fields with a declared maximum length cut every value assigned to them.
#include "platform/bounded_string.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(BoundedStringTest, EveryAssignmentCuts) {
  BoundedString<12> name("LONGFILENAME.ZIP");
  EXPECT_EQ(name, "LONGFILENAME");
  EXPECT_EQ(name.size(), 12u);
  name = std::string("A.ZIP");
  EXPECT_EQ(name, "A.ZIP");
  name = std::string_view("0123456789ABCDEF");
  EXPECT_EQ(name.str(), "0123456789AB");
  BoundedString<3> shorter(name.str());
  EXPECT_EQ(shorter, "012");
  EXPECT_EQ(shorter + "!", "012!");
  EXPECT_TRUE(BoundedString<5>().empty());
}

}  // namespace
}  // namespace kvl
