#pragma once
// The PC's clock: local time, and setting the system date or time (which needs the right to
// set the clock, CAP_SYS_TIME; without it the setting is refused).

#include "core/Clock.h"

namespace app {

class SystemClock : public core::Clock {
 public:
  core::LocalDateTime Now() const override;
  bool SetDate(int year, int month, int day) override;
  bool SetTime(int hour, int minute, int second) override;

 private:
  bool SetLocal(const core::LocalDateTime& time);
};

}  // namespace app
