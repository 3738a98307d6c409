#pragma once
// One way of setting the PC's clock to a local date and time, which the system may refuse, and
// the conversion of a local date and time to the UTC instant that the system clock holds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"

namespace app {

// What became of one attempt to set the clock.
struct ClockSetting {
  bool set = false;
  std::string refusal;  // why not, for the operator's terminal; empty when set

  static ClockSetting Done() { return {true, {}}; }
  static ClockSetting Refused(std::string why) { return {false, std::move(why)}; }
};

class ClockSetter {
 public:
  virtual ~ClockSetter() = default;
  virtual ClockSetting SetLocal(const core::LocalDateTime& time) = 0;
};

// Tries each setter in turn until one sets the clock; refused when all refuse.
class ClockSetterChain : public ClockSetter {
 public:
  explicit ClockSetterChain(std::vector<ClockSetter*> setters) : setters_(std::move(setters)) {}
  ClockSetting SetLocal(const core::LocalDateTime& time) override;

 private:
  std::vector<ClockSetter*> setters_;
};

// Microseconds since 1/1/1970 UTC of a local date and time in the process's time zone (TZ).
// Nothing for a time that the change to summer time skips; of the two instants of a time that
// the change back repeats, the earlier.
std::optional<std::int64_t> UtcMicrosFromLocal(const core::LocalDateTime& time);

}  // namespace app
