#pragma once
// Sets CLOCK_REALTIME with clock_settime, which needs CAP_SYS_TIME in the effective set. tavlor
// drops every capability at start-up, so on a desktop this refuses and systemd-timedated sets
// the clock instead.

#include <ctime>
#include <functional>

#include "app/ClockSetter.h"

namespace app {

class KernelClockSetter : public ClockSetter {
 public:
  // The two system calls, replaceable so that tests never set this machine's clock.
  struct System {
    std::function<bool()> holdsSysTime;
    // 0, or the errno of clock_settime(CLOCK_REALTIME, time).
    std::function<int(const timespec& time)> setRealtime;
  };
  static System Real();

  explicit KernelClockSetter(System system = Real()) : system_(std::move(system)) {}
  ClockSetting SetLocal(const core::LocalDateTime& time) override;

 private:
  System system_;
};

}  // namespace app
