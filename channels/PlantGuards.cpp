/*
 * Judges channel 0 once per call and carries two things between calls: the run of faulty sensor
 * readings and the watch on a standing output. Check updates both before it chooses an alarm, so a
 * high limit that wins does not freeze them. CauseGone uses none of this state, only the limits
 * and the reading it is given.
 */
#include "channels/PlantGuards.h"

#include <cmath>

namespace channels {

std::string_view AlarmCauseName(AlarmCause cause) {
  switch (cause) {
    case AlarmCause::Sensor:
      return "sensor";
    case AlarmCause::LoopBreak:
      return "loop break";
    case AlarmCause::HighLimit:
      break;
  }
  return "high limit";
}

std::optional<SensorFault> SensorFaultOf(const GuardReading& reading) {
  // Tested first, since a count tells nothing when the inputs were not read.
  if (!reading.inputsRead) return SensorFault::Unreadable;
  if (reading.rawCount <= 0 && reading.rangeReduction > 0) return SensorFault::ReadsNothing;
  if (reading.topCount > 0 && reading.rawCount >= reading.topCount) return SensorFault::Saturated;
  return std::nullopt;
}

namespace {

Alarm Tripped(AlarmCause cause, const GuardReading& reading) {
  Alarm alarm;
  alarm.cause = cause;
  alarm.value = reading.unitValue;
  alarm.valueText = reading.unitText;
  return alarm;
}

}  // namespace

std::optional<Alarm> PlantGuards::Check(const LimitSettings& limits, const GuardReading& reading) {
  std::optional<SensorFault> sensor = limits.sensorCheck ? SensorFaultOf(reading) : std::nullopt;
  // Faults of different kinds add to one run. Two faults, a good reading and three more faults
  // trip on the sixth tick.
  sensorTicks_ = sensor ? sensorTicks_ + 1 : 0;
  std::optional<Alarm> loop = CheckLoop(limits, reading);
  if (limits.highLimit && reading.unitValue >= *limits.highLimit) {
    Alarm alarm = Tripped(AlarmCause::HighLimit, reading);
    alarm.limit = *limits.highLimit;
    return alarm;
  }
  if (sensor && sensorTicks_ >= kSensorTripTicks) {
    Alarm alarm = Tripped(AlarmCause::Sensor, reading);
    alarm.sensor = *sensor;
    alarm.outputOff = reading.linkOn;
    return alarm;
  }
  return loop;
}

std::optional<Alarm> PlantGuards::CheckLoop(const LimitSettings& limits,
                                            const GuardReading& reading) {
  const bool standing =
      reading.linkOn && reading.lawCeiling > 0 && reading.outputVolts >= reading.lawCeiling;
  // One tick below the ceiling drops the watch, so only unbroken standing is timed.
  if (!(limits.loopBreakSeconds > 0) || !standing) {
    loop_.reset();
    return std::nullopt;
  }
  if (!loop_) {
    loop_ = LoopWatch{reading.nowMicros, reading.unitValue};
    return std::nullopt;
  }
  // Toward the setpoint as seen when the watch began; at the setpoint either way counts.
  const double toward = reading.setpoint - loop_->value;
  // With the watch begun at 20 and a setpoint of 50, a reading of 19 gives -1, so a move the wrong
  // way does not count.
  const double moved = toward == 0  ? std::abs(reading.unitValue - loop_->value)
                       : toward > 0 ? reading.unitValue - loop_->value
                                    : loop_->value - reading.unitValue;
  // A channel running from 0 to 200 needs a move of 2; the absolute value serves scales that fall
  // as the volts rise.
  const double needed = kLoopBreakShare * std::abs(reading.unitAtFullRange - reading.unitOffset);
  // A move of exactly the share counts, also when the subtraction leaves it a hair short.
  if (moved >= needed * (1 - 1e-9)) {
    // Time and value start over together, so the next period needs another such move.
    loop_ = LoopWatch{reading.nowMicros, reading.unitValue};
    return std::nullopt;
  }
  const double stood = static_cast<double>(reading.nowMicros - loop_->sinceMicros) / 1e6;
  if (stood < limits.loopBreakSeconds) return std::nullopt;
  Alarm alarm = Tripped(AlarmCause::LoopBreak, reading);
  alarm.outputVolts = reading.outputVolts;
  alarm.seconds = limits.loopBreakSeconds;
  loop_.reset();
  return alarm;
}

bool PlantGuards::CauseGone(const Alarm& alarm, const LimitSettings& limits,
                            const GuardReading& reading) {
  switch (alarm.cause) {
    case AlarmCause::HighLimit:
      // Mirrors the trip test: a value equal to the limit still stands.
      return !limits.highLimit || reading.unitValue < *limits.highLimit;
    case AlarmCause::Sensor:
      return !limits.sensorCheck || !SensorFaultOf(reading);
    case AlarmCause::LoopBreak:
      break;
  }
  return true;
}

void PlantGuards::Reset() {
  sensorTicks_ = 0;
  loop_.reset();
}

}  // namespace channels
