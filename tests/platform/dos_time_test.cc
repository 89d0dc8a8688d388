// Packed DOS date and time, host conversion and the injectable clock.
#include "platform/dos_time.h"

#include <gtest/gtest.h>

namespace kvl::dos {
namespace {

TEST(DosTimeTest, PackedLayout) {
  // 1994-03-15 10:20:30: date (14 << 9 | 3 << 5 | 15), time (10 << 11 | 20 << 5 | 15).
  uint32_t packed = PackDosTime({1994, 3, 15, 10, 20, 30});
  EXPECT_EQ(packed, (14u << 9 | 3u << 5 | 15u) << 16 | (10u << 11 | 20u << 5 | 15u));
  DateTime back = UnpackDosTime(packed);
  EXPECT_EQ(back.year, 1994);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 15);
  EXPECT_EQ(back.hour, 10);
  EXPECT_EQ(back.minute, 20);
  EXPECT_EQ(back.second, 30);
  EXPECT_EQ(UnpackDosTime(PackDosTime({2003, 1, 1, 0, 0, 31})).second, 30);  // two-second steps
  // Years outside the range do not wrap around.
  EXPECT_EQ(PackDosTime({1979, 12, 31, 23, 59, 59}), PackDosTime({1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(PackDosTime({2108, 1, 1, 0, 0, 0}), PackDosTime({2107, 12, 31, 23, 59, 58}));
}

TEST(DosTimeTest, HostRoundTripAndClamp) {
  for (DateTime t : {DateTime{1980, 1, 1, 0, 0, 0}, DateTime{1999, 12, 31, 23, 59, 58},
                     DateTime{2024, 7, 4, 12, 0, 2}, DateTime{2107, 12, 31, 23, 59, 58}}) {
    uint32_t packed = PackDosTime(t);
    EXPECT_EQ(DosTimeFromHost(HostTimeFromDos(packed)), packed) << t.year;
  }
  EXPECT_EQ(DosTimeFromHost(0), PackDosTime({1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(DosTimeFromHost(-86400), PackDosTime({1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(DosTimeFromHost(7258118400), PackDosTime({2107, 12, 31, 23, 59, 58}));  // 2200
}

TEST(DosTimeTest, InjectedClock) {
  SetClock([] { return DateTime{2001, 9, 8, 7, 6, 5}; });
  DateTime now = Now();
  EXPECT_EQ(now.year, 2001);
  EXPECT_EQ(now.second, 5);
  SetClock({});
  EXPECT_GE(Now().year, 2020);  // the real clock again
}

}  // namespace
}  // namespace kvl::dos
