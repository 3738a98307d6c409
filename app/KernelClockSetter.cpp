/*
 * Checks for the capability, converts the local time to UTC and then sets the clock; the first
 * step that fails ends the attempt with its own refusal.
 */
#include "app/KernelClockSetter.h"

#include <linux/capability.h>

#include <cerrno>
#include <cstring>

#include "app/Privileges.h"

namespace app {

KernelClockSetter::System KernelClockSetter::Real() {
  return {
      [] {
        std::optional<CapabilityState> state = ReadCapabilities();
        // Capabilities that cannot be read count as not held. The shift binds before the &.
        return state && (state->effective >> CAP_SYS_TIME & 1u) != 0;
      },
      [](const timespec& time) { return clock_settime(CLOCK_REALTIME, &time) == 0 ? 0 : errno; }};
}

ClockSetting KernelClockSetter::SetLocal(const core::LocalDateTime& time) {
  if (!system_.holdsSysTime()) return ClockSetting::Refused("clock_settime: CAP_SYS_TIME not held");
  std::optional<std::int64_t> micros = UtcMicrosFromLocal(time);
  if (!micros) return ClockSetting::Refused("no such local time");
  // The conversion yields whole seconds, so this division drops nothing.
  const timespec target{static_cast<std::time_t>(*micros / 1000000), 0};
  if (int error = system_.setRealtime(target); error != 0)
    return ClockSetting::Refused(std::string("clock_settime: ") + std::strerror(error));
  return ClockSetting::Done();
}

}  // namespace app
