#include "app/ClockSetter.h"

#include <ctime>

namespace app {

ClockSetting ClockSetterChain::SetLocal(const core::LocalDateTime& time) {
  std::string refusals;
  for (ClockSetter* setter : setters_) {
    ClockSetting setting = setter->SetLocal(time);
    if (setting.set) return setting;
    refusals += (refusals.empty() ? "" : "; ") + setting.refusal;
  }
  return ClockSetting::Refused(refusals.empty() ? "no way to set the clock" : refusals);
}

std::optional<std::int64_t> UtcMicrosFromLocal(const core::LocalDateTime& time) {
  // mktime guesses for an ambiguous or skipped time; asking with summer time off and on and
  // keeping only the instants that read back as the same local time does not guess.
  std::optional<std::time_t> earliest;
  for (int summerTime : {0, 1}) {
    std::tm fields = core::BrokenDown(time, summerTime);
    const std::time_t candidate = std::mktime(&fields);
    std::tm back{};
    if (!localtime_r(&candidate, &back)) continue;
    const bool same = back.tm_year == time.year - 1900 && back.tm_mon == time.month - 1 &&
                      back.tm_mday == time.day && back.tm_hour == time.hour &&
                      back.tm_min == time.minute && back.tm_sec == time.second;
    if (same && (!earliest || candidate < *earliest)) earliest = candidate;
  }
  if (!earliest) return std::nullopt;
  return std::int64_t{*earliest} * 1000000;
}

}  // namespace app
