// The MS-DOS packed date and time (date in the high 16 bits, time in the low
// 16 bits) and the system clock, which tests replace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>

namespace kvl::dos {

struct DateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

uint32_t PackDosTime(const DateTime& t);
DateTime UnpackDosTime(uint32_t packed);
// Host time (local time) to packed form, clamped to 1980-01-01 00:00:00 and the
// last DOS moment of 2107.
uint32_t DosTimeFromHost(std::time_t t);
std::time_t HostTimeFromDos(uint32_t packed);

// DosTimeFromHost for many times in a row (the files of a directory): the
// local time's offset from UTC is found once for each day met twice and kept
// (for the last few hundred days met, the files of a directory coming in
// name order, not in date order), so that most conversions are arithmetic
// (std::chrono's calendar). A day in which the offset changes, and a day met
// once, are converted time by time. Measured on 32,000 times: a third of the
// time of converting each when they fall on up to a year of days, about the
// same when they are spread over ten years.
class HostTimeConverter {
 public:
  uint32_t ToDos(std::time_t t);

 private:
  struct Day {
    int64_t day = INT64_MIN;  // the UTC day whose offset is known
    long offset = 0;
    bool probed = false;      // the offset was looked up (the day's second time)
    bool uniform = false;     // the offset is the same all that day
  };
  static constexpr std::size_t kDaysKept = 512;
  std::array<Day, kDaysKept> days_{};
};

// The present moment, local time.
DateTime Now();
// Tests inject a fixed clock; an empty function restores the real one.
void SetClock(std::function<DateTime()> clock);

}  // namespace kvl::dos
