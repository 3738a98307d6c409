#pragma once
// The US date and time texts of fields, captions and files, and the reading of the date and
// time forms an operator may type. Dates are day numbers (whole days since 1/1/1970) and
// times of day whole seconds since midnight.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Clock.h"

namespace core {

inline constexpr std::int64_t kSecondsPerDay = 86400;

// "5/20/96 8:50:00 PM": month, day and hour without a leading zero, a two-digit year. A point
// exactly at midnight is the date alone ("5/21/96"). Parts of a second are dropped.
std::string TimeText(TimePoint time);
// The date alone: "5/20/96".
std::string DateText(std::int64_t day);
// The time of day alone: "8:50:00 PM"; midnight is "12:00:00 AM".
std::string TimeOfDayText(std::int64_t secondOfDay);

// A TimeText held in place, for a caller that copies it on: no string is made.
class TimeChars {
 public:
  std::string_view View() const { return {text_, length_}; }

 private:
  friend TimeChars TimeTextChars(TimePoint time);
  TimeChars() = default;
  char text_[32];  // "12/31/99 12:59:59 PM" with room to spare
  std::size_t length_ = 0;
};
TimeChars TimeTextChars(TimePoint time);

// A date typed as 5/20/96, 5/20/1996, 5-20-96, 20 may 1996, May 20, 1996 (month names in
// full or by their first three letters, any case). Two-digit years follow the POSIX %y rule:
// 00..68 are 2000..2068, 69..99 are 1969..1999. Only what the two-digit year of DateText can
// give back is a date: a four-digit year outside 1969..2068 is none.
std::optional<std::int64_t> ReadDate(std::string_view text);
// A time typed as 20:50:00, 20:50, 8:50:00 p, 08:50 PM, 8:50 am or 8 pm.
std::optional<std::int64_t> ReadTimeOfDay(std::string_view text);

// Today's day number and the second of the day of a clock reading.
std::int64_t DayOf(const LocalDateTime& time);
std::int64_t SecondOfDay(const LocalDateTime& time);

}  // namespace core
