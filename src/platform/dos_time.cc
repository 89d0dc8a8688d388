// Packed DOS date and time, conversion from and to host time (local time),
// and the clock that tests replace.
#include "platform/dos_time.h"

#include <chrono>
#include <optional>
#include <utility>

namespace kvl::dos {

namespace {

std::function<DateTime()> clockOverride;

DateTime FromTm(const std::tm& tm) {
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

const DateTime kFirstDosMoment{1980, 1, 1, 0, 0, 0};
const DateTime kLastDosMoment{2107, 12, 31, 23, 59, 58};

}  // namespace

uint32_t PackDosTime(const DateTime& given) {
  // A year outside the DOS range would wrap around in the seven year bits.
  const DateTime& t = given.year < 1980 ? kFirstDosMoment : given.year > 2107 ? kLastDosMoment : given;
  uint32_t date = (static_cast<uint32_t>(t.year - 1980) & 0x7F) << 9 | (static_cast<uint32_t>(t.month) & 0x0F) << 5 |
                  (static_cast<uint32_t>(t.day) & 0x1F);
  uint32_t time = (static_cast<uint32_t>(t.hour) & 0x1F) << 11 | (static_cast<uint32_t>(t.minute) & 0x3F) << 5 |
                  (static_cast<uint32_t>(t.second / 2) & 0x1F);
  return date << 16 | time;
}

DateTime UnpackDosTime(uint32_t packed) {
  DateTime t;
  uint32_t date = packed >> 16;
  uint32_t time = packed & 0xFFFF;
  t.year = 1980 + static_cast<int>(date >> 9);
  t.month = static_cast<int>(date >> 5 & 0x0F);
  t.day = static_cast<int>(date & 0x1F);
  t.hour = static_cast<int>(time >> 11);
  t.minute = static_cast<int>(time >> 5 & 0x3F);
  t.second = static_cast<int>(time & 0x1F) * 2;
  return t;
}

uint32_t DosTimeFromHost(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return PackDosTime(t < 0 ? kFirstDosMoment : kLastDosMoment);
  DateTime local = FromTm(tm);
  if (local.year < 1980) return PackDosTime(kFirstDosMoment);
  if (local.year > 2107) return PackDosTime(kLastDosMoment);
  return PackDosTime(local);
}

namespace {

namespace chrono = std::chrono;

constexpr int64_t kSecondsPerDay = 86400;

// The day from 1970-01-01 that holds a second counted from its start.
int64_t DayOf(int64_t second) {
  return chrono::floor<chrono::days>(chrono::sys_seconds(chrono::seconds(second))).time_since_epoch().count();
}

// The civil date of a day count from 1970-01-01 (the proleptic Gregorian
// calendar).
void CivilFromDays(int64_t dayCount, DateTime& date) {
  const chrono::year_month_day civil{chrono::sys_days(chrono::days(dayCount))};
  date.year = static_cast<int>(civil.year());
  date.month = static_cast<int>(static_cast<unsigned>(civil.month()));
  date.day = static_cast<int>(static_cast<unsigned>(civil.day()));
}

bool OffsetAt(std::time_t t, long& offset) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return false;
  offset = tm.tm_gmtoff;
  return true;
}

}  // namespace

uint32_t HostTimeConverter::ToDos(std::time_t t) {
  const int64_t day = DayOf(static_cast<int64_t>(t));
  Day& known = days_[static_cast<std::size_t>(day) % kDaysKept];
  // A day met the first time is converted as a single time; the second time
  // its offset is found (two lookups), so that a directory whose files are
  // spread over more days than are kept costs no more than converting each.
  if (known.day != day) {
    known.day = day;
    known.probed = false;
    return DosTimeFromHost(t);
  }
  if (!known.probed) {
    known.probed = true;
    long last = 0;
    const std::time_t start = static_cast<std::time_t>(day * kSecondsPerDay);
    known.uniform = OffsetAt(start, known.offset) && OffsetAt(start + kSecondsPerDay - 1, last) && last == known.offset;
  }
  if (!known.uniform) return DosTimeFromHost(t);
  const int64_t local = static_cast<int64_t>(t) + known.offset;
  const int64_t localDay = DayOf(local);
  const int64_t second = local - localDay * kSecondsPerDay;
  DateTime result;
  CivilFromDays(localDay, result);
  if (result.year < 1980) return PackDosTime(kFirstDosMoment);
  if (result.year > 2107) return PackDosTime(kLastDosMoment);
  result.hour = static_cast<int>(second / 3600);
  result.minute = static_cast<int>(second / 60 % 60);
  result.second = static_cast<int>(second % 60);
  return PackDosTime(result);
}

namespace {

// The civil date of a moment as a calendar date, or nothing when its fields
// name no day of the proleptic Gregorian calendar (a damaged date: month 0,
// February 30) or its time is no time of day.
std::optional<chrono::sys_days> CivilDay(const DateTime& t) {
  const chrono::year_month_day date{chrono::year(t.year), chrono::month(static_cast<unsigned>(t.month)),
                                    chrono::day(static_cast<unsigned>(t.day))};
  if (!date.ok() || t.hour >= 24 || t.minute >= 60 || t.second >= 60) return std::nullopt;
  return chrono::sys_days(date);
}

// Further from a moment than any offset from UTC reaches (they lie between
// -12 and +14 hours).
constexpr int64_t kBeyondAnyOffset = 27 * 3600;

}  // namespace

// mktime would read the time zone file's status again at every call (a
// stat for each file a copy dates). Where the local time's offset from UTC
// is the same more than a day before and after the moment, the moment has
// exactly one host time, found by arithmetic; around a change of the clocks,
// and for the field values of a damaged date, mktime decides.
std::time_t HostTimeFromDos(uint32_t packed) {
  DateTime t = UnpackDosTime(packed);
  if (const std::optional<chrono::sys_days> day = CivilDay(t)) {
    const int64_t local = day->time_since_epoch().count() * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
                          t.second;
    long before = 0;
    long after = 0;
    if (OffsetAt(static_cast<std::time_t>(local - kBeyondAnyOffset), before) &&
        OffsetAt(static_cast<std::time_t>(local + kBeyondAnyOffset), after) && before == after) {
      return static_cast<std::time_t>(local - before);
    }
  }
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

DateTime Now() {
  if (clockOverride) return clockOverride();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return FromTm(tm);
}

void SetClock(std::function<DateTime()> clock) { clockOverride = std::move(clock); }

}  // namespace kvl::dos
