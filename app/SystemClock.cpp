#include "app/SystemClock.h"

#include <ctime>

namespace app {

core::LocalDateTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

bool SystemClock::SetLocal(const core::LocalDateTime& time) {
  std::tm local{};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = -1;
  std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return false;
  timespec target{seconds, 0};
  return clock_settime(CLOCK_REALTIME, &target) == 0;
}

bool SystemClock::SetDate(int year, int month, int day) {
  if (!core::IsValidDate(year, month, day)) return false;
  core::LocalDateTime time = Now();
  time.year = year;
  time.month = month;
  time.day = day;
  return SetLocal(time);
}

bool SystemClock::SetTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  core::LocalDateTime time = Now();
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return SetLocal(time);
}

}  // namespace app
