#pragma once
// The guards on channel 0 and output 0, checked once a tick after the inputs are scaled: a high
// limit, a broken, saturated or unreadable sensor, and a loop break (the output stands at its
// largest and the input does not follow). They find causes; the output stage acts on them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "channels/Limits.h"

namespace channels {

enum class AlarmCause { HighLimit, Sensor, LoopBreak };
enum class SensorFault { ReadsNothing, Saturated, Unreadable };

struct Alarm {
  AlarmCause cause = AlarmCause::HighLimit;
  SensorFault sensor = SensorFault::ReadsNothing;  // for a sensor alarm
  double value = 0;                                // channel 0's unit value when it tripped
  std::string valueText;                           // as the channel's label shows it
  double limit = 0;                                // the high limit, for a high-limit alarm
  double outputVolts = 0;                          // the output that stood, for a loop break
  double seconds = 0;                              // how long it stood, for a loop break
  bool outputOff = true;  // the trip switched the output off (a sensor trip with the link off
                          // leaves the operator's output)
  bool operator==(const Alarm&) const = default;
};

// "high limit", "sensor" or "loop break", as the alarm log and the publisher name a cause.
std::string_view AlarmCauseName(AlarmCause cause);

// What one tick read on channel 0, and where the output stands.
struct GuardReading {
  double unitValue = 0;
  std::string unitText;
  int rawCount = 0;
  double rangeReduction = 0;
  double unitOffset = 0;
  double unitAtFullRange = 0;  // the unit value at 10 V
  bool inputsRead = true;      // the card read its inputs
  int topCount = 0;            // the card type's highest count
  std::int64_t nowMicros = 0;
  bool linkOn = false;
  double outputVolts = 0;  // output 0 before this tick's law
  double lawCeiling = 0;   // the largest output the law drives
  double setpoint = 0;
};

// The sensor's fault in one reading, if any.
std::optional<SensorFault> SensorFaultOf(const GuardReading& reading);

// A sensor fault trips after this many ticks in a row, so a single stray count does not.
inline constexpr int kSensorTripTicks = 3;
// A loop break: within its time the input must move this share of channel 0's range toward
// the setpoint while the output stands at its largest.
inline constexpr double kLoopBreakShare = 0.01;

class PlantGuards {
 public:
  // The cause this tick finds, if any; a high limit first, then the sensor, then the loop.
  std::optional<Alarm> Check(const LimitSettings& limits, const GuardReading& reading);
  // Whether an alarm's cause has gone in this reading: the value below the limit, the sensor
  // reading in range. A loop break has switched the output off, so its cause is gone at once.
  static bool CauseGone(const Alarm& alarm, const LimitSettings& limits,
                        const GuardReading& reading);
  // Forgets the sensor count and the loop's watch, as after an acknowledgement.
  void Reset();

 private:
  std::optional<Alarm> CheckLoop(const LimitSettings& limits, const GuardReading& reading);

  int sensorTicks_ = 0;
  struct LoopWatch {
    std::int64_t sinceMicros;
    double value;  // the unit value when the output began to stand, or last moved enough
  };
  std::optional<LoopWatch> loop_;
};

}  // namespace channels
