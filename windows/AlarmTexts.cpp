/*
 * Turns an alarm record into the sentences the operator reads. The cause picks the sentence, the
 * record's own numbers fill it, and a shared ending says what became of the output. In both
 * switches the last case breaks to the return below, so a text comes back on every path.
 */
#include "windows/AlarmTexts.h"

#include <cmath>

#include "core/NumberText.h"

namespace windows {

namespace {

using channels::AlarmCause;
using channels::SensorFault;
using core::NumberText;

std::string_view SensorText(SensorFault fault) {
  switch (fault) {
    case SensorFault::Saturated:
      return "it is saturated";
    case SensorFault::Unreadable:
      return "the card cannot read it";
    case SensorFault::ReadsNothing:
      break;
  }
  return "it reads nothing";
}

std::string OutputText(const channels::Alarm& alarm) {
  return alarm.outputOff ? "; the output is off." : "; the output is left as it was set.";
}

}  // namespace

std::string AlarmText(const channels::Alarm& alarm) {
  switch (alarm.cause) {
    case AlarmCause::HighLimit:
      return "High limit " + NumberText(alarm.limit) + " reached: channel 0 reads " +
             alarm.valueText + OutputText(alarm);
    case AlarmCause::Sensor:
      return "Sensor fault on channel 0: " + std::string(SensorText(alarm.sensor)) +
             OutputText(alarm);
    case AlarmCause::LoopBreak:
      break;
  }
  // Rounds the volts to five decimals to keep conversion noise out of the text: 1.2345678 becomes
  // 123456.78, then 123457, then 1.23457.
  return "Loop break: the output stood at " +
         NumberText(std::round(alarm.outputVolts * 1e5) / 1e5) + " V for " +
         NumberText(alarm.seconds) + " s and channel 0 did not follow" + OutputText(alarm);
}

std::string CauseStandsText(const channels::Alarm& alarm) {
  if (alarm.cause == AlarmCause::HighLimit)
    return "The alarm stands until channel 0 reads below the high limit " +
           NumberText(alarm.limit) + ".";
  return "The alarm stands until the sensor of channel 0 reads in its range again.";
}

}  // namespace windows
