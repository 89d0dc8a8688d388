// Packed DOS date and time, conversion from and to host time (local time),
// and the clock that tests replace.
#include "platform/dos_time.h"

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

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// The civil date of a day count from 1970-01-01 (the proleptic Gregorian
// calendar).
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

bool OffsetAt(std::time_t t, long& offset) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return false;
  offset = tm.tm_gmtoff;
  return true;
}

}  // namespace

uint32_t HostTimeConverter::ToDos(std::time_t t) {
  const int64_t day = FloorDiv(static_cast<int64_t>(t), kSecondsPerDay);
  Day& known = days_[static_cast<std::size_t>(day) % kDaysKept];
  if (known.day != day) {
    known.day = day;
    long last = 0;
    const std::time_t start = static_cast<std::time_t>(day * kSecondsPerDay);
    known.uniform = OffsetAt(start, known.offset) && OffsetAt(start + kSecondsPerDay - 1, last) && last == known.offset;
  }
  if (!known.uniform) return DosTimeFromHost(t);
  const int64_t local = static_cast<int64_t>(t) + known.offset;
  const int64_t localDay = FloorDiv(local, kSecondsPerDay);
  const int64_t second = local - localDay * kSecondsPerDay;
  if (localDay != localDay_) {
    localDay_ = localDay;
    CivilFromDays(localDay, date_.year, date_.month, date_.day);
  }
  DateTime result = date_;
  if (result.year < 1980) return PackDosTime(kFirstDosMoment);
  if (result.year > 2107) return PackDosTime(kLastDosMoment);
  result.hour = static_cast<int>(second / 3600);
  result.minute = static_cast<int>(second / 60 % 60);
  result.second = static_cast<int>(second % 60);
  return PackDosTime(result);
}

namespace {

// The day count from 1970-01-01 of a civil date (the proleptic Gregorian
// calendar); the inverse of CivilFromDays.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = FloorDiv(y, 400);
  const int64_t yearOfEra = y - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsCivilMoment(const DateTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) && t.hour < 24 &&
         t.minute < 60 && t.second < 60;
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
  if (IsCivilMoment(t)) {
    const int64_t local = DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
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
