#pragma once
// systemd-timedated on the system bus through Qt D-Bus.

#include "app/TimedatedClockSetter.h"

namespace app {

class QtTimedateBus : public TimedateBus {
 public:
  // Long enough for the administrator to type a password into polkit's dialog.
  static constexpr int kTimeoutMs = 120000;

  Reply SetTime(std::int64_t usecUtc, bool relative, bool interactive) override;
};

}  // namespace app
