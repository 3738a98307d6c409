/*
 * Reads typed dates and times strictly and writes them back as text. An entry is trimmed, split
 * into digit groups, checked for group widths, converted and then range-checked; the first failure
 * gives nothing, never a partly filled value. The widths must be checked before the conversion,
 * because that is what keeps ValueOf from overflowing.
 */
#include "core/DateTimeEntry.h"

#include <array>
#include <cstdio>
#include <vector>

namespace core {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The parts between separators, or nothing when a part is empty or not all digits.
std::optional<std::vector<std::string_view>> DigitGroups(std::string_view text, char separator) {
  std::vector<std::string_view> groups;
  std::size_t start = 0;
  // Runs one step past the end so that the last group is closed like the others. The groups are
  // views into the caller's text and hold only as long as it does.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != separator) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      continue;
    }
    // Catches a leading, trailing or doubled separator, and an empty text.
    if (i == start) return std::nullopt;
    groups.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return groups;
}

// Digits only, at most four of them: no overflow.
int ValueOf(std::string_view digits) {
  int value = 0;
  for (char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

bool WidthIn(std::string_view group, std::size_t least, std::size_t most) {
  return group.size() >= least && group.size() <= most;
}

}  // namespace

std::optional<CalendarDate> ReadDateEntry(std::string_view text) {
  text = TrimBlanks(text);
  const std::size_t first = text.find_first_of("-/");
  if (first == std::string_view::npos) return std::nullopt;
  // The first separator found sets the one expected throughout: in "5/20-1996" the "-" is then no
  // digit and the entry is refused.
  std::optional<std::vector<std::string_view>> groups = DigitGroups(text, text[first]);
  if (!groups || groups->size() != 3) return std::nullopt;
  const std::string_view month = (*groups)[0], day = (*groups)[1], year = (*groups)[2];
  if (!WidthIn(month, 1, 2) || !WidthIn(day, 1, 2) || (year.size() != 2 && year.size() != 4))
    return std::nullopt;
  CalendarDate date{ValueOf(year), ValueOf(month), ValueOf(day)};
  // Goes by the typed width, not the value: "68" gives 2068 and "69" gives 1969, while "0068"
  // stays year 68.
  if (year.size() == 2) date.year += date.year <= 68 ? 2000 : 1900;
  if (!IsValidDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

std::optional<TimeOfDay> ReadTimeEntry(std::string_view text) {
  std::optional<std::vector<std::string_view>> groups = DigitGroups(TrimBlanks(text), ':');
  if (!groups || groups->size() < 2 || groups->size() > 3) return std::nullopt;
  if (!WidthIn((*groups)[0], 1, 2)) return std::nullopt;
  // Minutes and seconds need both digits: "8:05" reads as 8:05:00, "8:5" is refused.
  for (std::size_t i = 1; i < groups->size(); ++i)
    if ((*groups)[i].size() != 2) return std::nullopt;
  TimeOfDay time{ValueOf((*groups)[0]), ValueOf((*groups)[1]),
                 groups->size() == 3 ? ValueOf((*groups)[2]) : 0};
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
  return time;
}

std::string DateEntryText(const LocalDateTime& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.month, time.day, time.year);
  return text;
}

std::string TimeEntryText(const LocalDateTime& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

int Weekday(const CalendarDate& date) {
  // 1/1/1970 was a Thursday.
  const std::int64_t days = DaysFromCivil(date.year, date.month, date.day);
  // The 4 is Thursday's number. The second modulo keeps days before 1970 in range: day -5 gives
  // -1, then 6, a Saturday.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

std::string LongDateText(const CalendarDate& date) {
  // A month outside 1..12 makes at() throw, so the date should have passed IsValidDate.
  return std::string(kMonthNames.at(date.month - 1)) + ", " + kWeekdayNames.at(Weekday(date)) +
         " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

}  // namespace core
