/*
 * Reads the wall clock from a replaceable source of UTC seconds and sets it through a ClockSetter.
 * A new date or time of day is range-checked, merged into a fresh Now() and handed over as one
 * full local time. A setter's refusal returns false, and its reason goes to the callback.
 */
#include "app/SystemClock.h"

#include <iostream>

#include "app/KernelClockSetter.h"
#include "app/QtTimedateBus.h"
#include "app/TimedatedClockSetter.h"

namespace app {

// Order matters: timedated refers to bus, and chain points at both setters.
struct SystemClock::RealSetters {
  KernelClockSetter kernel;
  QtTimedateBus bus;
  TimedatedClockSetter timedated{bus};
  ClockSetterChain chain{{&kernel, &timedated}};
};

SystemClock::SystemClock()
    : real_(std::make_unique<RealSetters>()),
      setter_(real_->chain),
      now_([] { return std::time(nullptr); }),
      tellRefusal_([](const std::string& why) {
        std::cerr << "tavlor: the system clock was not set: " << why << "\n";
      }) {}

SystemClock::SystemClock(ClockSetter& setter, std::function<std::time_t()> now,
                         std::function<void(const std::string&)> tellRefusal)
    : setter_(setter), now_(std::move(now)), tellRefusal_(std::move(tellRefusal)) {}

// Defined here, where RealSetters is complete, as unique_ptr's deleter requires.
SystemClock::~SystemClock() = default;

core::LocalDateTime SystemClock::Now() const {
  std::time_t now = now_();
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 96 and 4 give 1996 and 5.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

bool SystemClock::SetLocal(const core::LocalDateTime& time) {
  ClockSetting setting = setter_.SetLocal(time);
  if (!setting.set && tellRefusal_) tellRefusal_(setting.refusal);
  return setting.set;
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
  // Fails without calling tellRefusal_; second 60 is out of range too.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  core::LocalDateTime time = Now();
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return SetLocal(time);
}

}  // namespace app
