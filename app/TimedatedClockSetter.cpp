#include "app/TimedatedClockSetter.h"

namespace app {

ClockSetting TimedatedClockSetter::SetLocal(const core::LocalDateTime& time) {
  std::optional<std::int64_t> micros = UtcMicrosFromLocal(time);
  if (!micros) return ClockSetting::Refused("no such local time");
  // Interactive: polkit may ask for a password rather than refuse outright.
  TimedateBus::Reply reply = bus_.SetTime(*micros, false, true);
  if (reply.errorName.empty()) return ClockSetting::Done();
  return ClockSetting::Refused("systemd-timedated: " +
                               (reply.errorMessage.empty() ? reply.errorName : reply.errorMessage));
}

}  // namespace app
