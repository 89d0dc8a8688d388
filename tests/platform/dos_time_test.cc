// Packed DOS date and time, host conversion and the injectable clock.
#include "platform/dos_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

// Zones with whole and half-hour offsets, with and without changes of the
// clocks, north and south; each test runs in all of them and restores TZ.
class EachZone {
 public:
  EachZone() {
    const char* saved = std::getenv("TZ");
    had_ = saved != nullptr;
    if (had_) saved_ = saved;
  }
  ~EachZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  template <typename Check>
  void Run(Check check) {
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "<+0530>-5:30", "EST5EDT,M3.2.0,M11.1.0",
                             "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"}) {
      setenv("TZ", zone, 1);
      tzset();
      check(zone);
    }
  }

 private:
  bool had_ = false;
  std::string saved_;
};

// The converter of a directory search gives what DosTimeFromHost gives, on
// days with and without a change of the clocks and at both ends of the DOS
// range.
TEST(DosTimeTest, ConverterAgreesWithTheConversionOfEachTime) {
  EachZone().Run([](const char* zone) {
    HostTimeConverter converter;
    // Two years in steps of 37 minutes and 13 seconds, and the seconds
    // around each step.
    for (std::time_t t = 1711000000; t < 1711000000 + 2 * 365 * 86400; t += 37 * 60 + 13) {
      ASSERT_EQ(converter.ToDos(t), DosTimeFromHost(t)) << zone << " " << t;
      ASSERT_EQ(converter.ToDos(t + 1), DosTimeFromHost(t + 1)) << zone << " " << t;
    }
    for (std::time_t t : {std::time_t{-86400}, std::time_t{0}, std::time_t{315532800}, std::time_t{7258118400}}) {
      EXPECT_EQ(converter.ToDos(t), DosTimeFromHost(t)) << zone << " " << t;
    }
  });
}

// A packed date gives the host time mktime gives for it: every 37 minutes
// and 14 seconds over two years (the local times skipped and repeated when
// the clocks change among them), the ends of the DOS range, and damaged
// fields (month 0 and 13, day 31 of February, hour 24, minute 60).
TEST(DosTimeTest, HostTimeOfAPackedDateIsMktimes) {
  auto byMktime = [](uint32_t packed) {
    const DateTime t = UnpackDosTime(packed);
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  };
  auto fields = [](int year, int month, int day, int hour, int minute) {
    return static_cast<uint32_t>(year - 1980) << 25 | static_cast<uint32_t>(month) << 21 |
           static_cast<uint32_t>(day) << 16 | static_cast<uint32_t>(hour) << 11 | static_cast<uint32_t>(minute) << 5;
  };
  EachZone().Run([&](const char* zone) {
    for (std::time_t t = 1711000000; t < 1711000000 + 2 * 365 * 86400; t += 37 * 60 + 14) {
      const uint32_t packed = DosTimeFromHost(t);
      ASSERT_EQ(HostTimeFromDos(packed), byMktime(packed)) << zone << " " << t;
    }
    for (uint32_t packed : {PackDosTime({1980, 1, 1, 0, 0, 0}), PackDosTime({2107, 12, 31, 23, 59, 58}),
                            fields(1999, 0, 10, 1, 2), fields(1999, 13, 10, 1, 2), fields(2001, 2, 31, 12, 0),
                            fields(2001, 3, 31, 24, 0), fields(2001, 6, 0, 23, 60)}) {
      EXPECT_EQ(HostTimeFromDos(packed), byMktime(packed)) << zone << " " << packed;
    }
  });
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
