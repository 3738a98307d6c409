/*
 * Converts between calendar dates and a linear count from 1/1/1970, and builds a settable clock on
 * that count. Dates become days, then seconds, then microseconds; the way back rounds down at each
 * division, so times before 1970 keep a time of day within 0..86399 seconds. VirtualClock holds
 * only microseconds and derives its date and time through the same conversions.
 */
#include "core/Clock.h"

namespace core {

// Days from a civil date by 400-year eras, exact for every proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years start in March here, which puts the leap day last. 1/1/1970 becomes year 1969, era 4,
  // year 369 of the era, day 306 of the year; the sum 719468 less the offset gives 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::tm BrokenDown(const LocalDateTime& time, int summerTime) {
  std::tm fields{};
  // tm counts years from 1900 and months from 0.
  fields.tm_year = time.year - 1900;
  fields.tm_mon = time.month - 1;
  fields.tm_mday = time.day;
  fields.tm_hour = time.hour;
  fields.tm_min = time.minute;
  fields.tm_sec = time.second;
  fields.tm_isdst = summerTime;
  return fields;
}

LocalDateTime CivilFromSeconds(std::int64_t seconds) {
  // Plain division would round towards zero: -1 must give day -1 and second 86399, that is
  // 12/31/1969 23:59:59.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  std::int64_t secondOfDay = seconds - days * 86400;
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing by 365, so the last day of a leap year stays in its
  // year.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  LocalDateTime time;
  time.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  time.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, hence the added 1.
  time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2));
  time.hour = static_cast<int>(secondOfDay / 3600);
  time.minute = static_cast<int>(secondOfDay / 60 % 60);
  time.second = static_cast<int>(secondOfDay % 60);
  return time;
}

std::int64_t SecondsFromCivil(const LocalDateTime& time) {
  return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
         time.minute * 60 + time.second;
}

bool IsValidDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999) return false;
  // An impossible day rolls over into the next month: 2/30/1997 comes back as 3/2 and fails the
  // comparison.
  LocalDateTime check = CivilFromSeconds(DaysFromCivil(year, month, day) * 86400);
  return check.day == day && check.month == month;
}

std::string UsDateTimeText(const LocalDateTime& time) {
  // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
  int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" +
         std::to_string(time.year) + " " + std::to_string(hour12) + ":" + two(time.minute) + ":" +
         two(time.second) + (time.hour < 12 ? " AM" : " PM");
}

VirtualClock::VirtualClock(const LocalDateTime& start)
    : micros_(SecondsFromCivil(start) * 1000000) {}

std::int64_t TimePoint::WholeSeconds() const {
  return micros >= 0 ? micros / kMicrosPerSecond
                     : -((-micros + kMicrosPerSecond - 1) / kMicrosPerSecond);
}

LocalDateTime VirtualClock::Now() const { return TimePoint{micros_}.Local(); }

void VirtualClock::Set(const LocalDateTime& time) { micros_ = SecondsFromCivil(time) * 1000000; }

bool VirtualClock::SetDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return false;
  LocalDateTime now = Now();
  now.year = year;
  now.month = month;
  now.day = day;
  // Only the date moves: the time of day keeps its fraction of a second.
  const std::int64_t fraction = micros_ - TimePoint{micros_}.WholeSeconds() * 1000000;
  // Set overwrites the microseconds with whole seconds, so the fraction is taken before it and
  // added back after.
  Set(now);
  micros_ += fraction;
  return true;
}

// A refused time leaves the clock unmoved. An accepted one keeps the date but drops the fraction
// of a second.
bool VirtualClock::SetTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  LocalDateTime now = Now();
  now.hour = hour;
  now.minute = minute;
  now.second = second;
  Set(now);
  return true;
}

}  // namespace core
