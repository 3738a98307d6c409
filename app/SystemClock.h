#pragma once
// The PC's clock: local time in the process's time zone, and setting the system date or time,
// done by a ClockSetter (the kernel when tavlor holds CAP_SYS_TIME, else systemd-timedated).

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/ClockSetter.h"
#include "core/Clock.h"

namespace app {

class SystemClock : public core::Clock {
 public:
  // The real clock: clock_settime when CAP_SYS_TIME is held, else systemd-timedated; each
  // refusal is told on standard error.
  SystemClock();
  // `now` gives the current UTC second; `tellRefusal` hears why a setting was refused.
  SystemClock(ClockSetter& setter, std::function<std::time_t()> now,
              std::function<void(const std::string&)> tellRefusal);
  ~SystemClock() override;
  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;

  core::LocalDateTime Now() const override;
  // The time of day (or the date) stays as it is now; false when refused or not a real date
  // (time), and then the clock is unchanged.
  bool SetDate(int year, int month, int day) override;
  bool SetTime(int hour, int minute, int second) override;

 private:
  struct RealSetters;
  bool SetLocal(const core::LocalDateTime& time);

  std::unique_ptr<RealSetters> real_;  // only for the real clock
  ClockSetter& setter_;
  std::function<std::time_t()> now_;
  std::function<void(const std::string&)> tellRefusal_;
};

}  // namespace app
