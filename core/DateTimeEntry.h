#pragma once
// A date or a time of day as the operator types it to set the PC's clock, and the texts that
// show one back: month-day-year with "-" or "/", a 24-hour time, the long date of a message.

#include <optional>
#include <string>
#include <string_view>

#include "core/Clock.h"

namespace core {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  bool operator==(const CalendarDate&) const = default;
};

struct TimeOfDay {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// "m-d-yyyy", "m/d/yyyy", "m-d-yy" or "m/d/yy" (month and day of one or two digits, one
// separator throughout), blanks around it allowed. A two-digit year is 2000..2068 for 00..68
// and 1969..1999 for 69..99. Nothing when it is no real date.
std::optional<CalendarDate> ReadDateEntry(std::string_view text);

// "h:mm:ss" or "h:mm" on a 24-hour clock (hours of one or two digits), blanks around it
// allowed. Nothing when it is no real time of day (24:00, 12:60, 23:59:60).
std::optional<TimeOfDay> ReadTimeEntry(std::string_view text);

// "05-20-1996": two-digit month and day, four-digit year.
std::string DateEntryText(const LocalDateTime& time);
// "08:05:09": hours, minutes and seconds of two digits each.
std::string TimeEntryText(const LocalDateTime& time);

// 0 for Sunday .. 6 for Saturday.
int Weekday(const CalendarDate& date);
// "December, Wednesday 24, 1997": month name, weekday name, day, four-digit year.
std::string LongDateText(const CalendarDate& date);

}  // namespace core
