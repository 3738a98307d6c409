#pragma once
// Sets the clock the way a Linux desktop does: systemd-timedated's SetTime on the system bus,
// which asks polkit, and polkit may ask for the administrator's password. Refused while
// automatic time synchronization (NTP) is on.

#include <cstdint>
#include <string>

#include "app/ClockSetter.h"

namespace app {

// The one call: org.freedesktop.timedate1.SetTime(x usec_utc, b relative, b interactive).
class TimedateBus {
 public:
  struct Reply {
    std::string errorName;  // empty when the clock was set
    std::string errorMessage;
  };
  virtual ~TimedateBus() = default;
  virtual Reply SetTime(std::int64_t usecUtc, bool relative, bool interactive) = 0;
};

class TimedatedClockSetter : public ClockSetter {
 public:
  explicit TimedatedClockSetter(TimedateBus& bus) : bus_(bus) {}
  ClockSetting SetLocal(const core::LocalDateTime& time) override;

 private:
  TimedateBus& bus_;
};

}  // namespace app
