// The "heap=" figure of the options line: the parts it is made of, and that
// it follows a limit placed on the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "platform/free_memory.h"

namespace kvl::dos {
namespace {

TEST(FreeMemoryTest, KilobyteFieldsOfProcFiles) {
  const char meminfo[] =
      "MemTotal:       24680648 kB\n"
      "MemFree:        24535676 kB\n"
      "MemAvailable:   24429128 kB\n";
  EXPECT_EQ(KilobyteField(meminfo, "MemAvailable"), int64_t{24429128} * 1024);
  EXPECT_EQ(KilobyteField(meminfo, "MemTotal"), int64_t{24680648} * 1024);
  // A name must start its line and be followed by its colon.
  EXPECT_EQ(KilobyteField(meminfo, "Free"), -1);
  EXPECT_EQ(KilobyteField(meminfo, "Mem"), -1);
  EXPECT_EQ(KilobyteField("VmSize:\n", "VmSize"), -1);
  EXPECT_EQ(KilobyteField("", "MemAvailable"), -1);
}

TEST(FreeMemoryTest, TheSmallestKnownFigureCounts) {
  struct Case {
    MemoryFigures figures;
    int64_t expected;
  } cases[] = {
      {{1000, -1, -1, -1}, 1000},
      {{1000, 400, -1, -1}, 400},
      {{1000, -1, 300, 700}, 300},
      {{1000, 900, 800, 50}, 50},
      {{-1, -1, -1, 200}, 200},
      {{1000, 0, -1, -1}, 0},  // a limit used up leaves nothing
      {{-1, -1, -1, -1}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SmallestKnown(c.figures), c.expected)
        << c.figures.available << " " << c.figures.addressSpaceRoom << " " << c.figures.dataRoom
        << " " << c.figures.groupRoom;
  }
}

std::string ProcSelfStatus() {
  std::ifstream in("/proc/self/status");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The figure under an address-space limit of what the process uses now plus
// `room` bytes; run in a child so that the limit does not stay.
void ExitWithFigureUnderLimit(int64_t room) {
  const int64_t used = KilobyteField(ProcSelfStatus(), "VmSize");
  if (used <= 0) std::_Exit(2);
  struct rlimit limit;
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>(used + room);
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  const int64_t figure = LargestFreeBlock();
  // The figure is the room left (less what the process took meanwhile).
  std::_Exit(figure <= room && figure > room / 2 ? 0 : 1);
}

TEST(FreeMemoryTest, FollowsTheAddressSpaceLimit) {
  EXPECT_GT(LargestFreeBlock(), int64_t{64} << 20);
  EXPECT_EXIT(ExitWithFigureUnderLimit(int64_t{64} << 20), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kvl::dos
