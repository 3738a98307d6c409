#pragma once
// The output stage over a card with nothing on the bus, its guards on channel 0, which reads
// 0..100 units over 0..10 V; and the limit settings of one guard each.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ControlLaw.h"
#include "channels/Limits.h"
#include "channels/OutputStage.h"
#include "channels/PlantGuards.h"
#include "core/Event.h"
#include "core/NumberText.h"
#include "portio/PortIo.h"

namespace testsupport {

inline constexpr std::int64_t kSecond = 1000000;

// The limits of one guard alone, the others off.
inline channels::LimitSettings HighLimit(double limit) { return {limit, 0, std::nullopt, false}; }
inline channels::LimitSettings LoopBreak(double seconds) {
  return {std::nullopt, seconds, std::nullopt, false};
}
inline channels::LimitSettings MaxOutput(std::optional<double> volts) {
  return {std::nullopt, 0, volts, false};
}
inline channels::LimitSettings SensorCheck(bool on) { return {std::nullopt, 0, std::nullopt, on}; }

// The stage with every alarm event it tells kept; each tick a second after the last.
class Stage : public ::testing::Test {
 public:
  using Alarm = channels::Alarm;
  using AlarmEvent = channels::AlarmEvent;
  using GuardReading = channels::GuardReading;
  using LimitSettings = channels::LimitSettings;

  Stage() {
    card.LoadCardProfile();
    recorded = stage.onAlarm.Connect([this](const AlarmEvent& event) { events.push_back(event); });
  }

  // This tick's reading of channel 0 with the output and the link as they stand.
  GuardReading Reading(double value, int rawCount = 8000, bool inputsRead = true) const {
    GuardReading reading;
    reading.unitValue = value;
    reading.unitText = core::NumberText(value);
    reading.rawCount = rawCount;
    reading.rangeReduction = 0;
    reading.unitOffset = 0;
    reading.unitAtFullRange = 100;
    reading.inputsRead = inputsRead;
    reading.nowMicros = now;
    reading.linkOn = control.linkOn == 1;
    reading.outputVolts = stage.Volts();
    reading.setpoint = control.masterSetpoint;
    return reading;
  }
  std::optional<Alarm> Tick(const GuardReading& reading) {
    std::optional<Alarm> alarm = stage.CheckGuards(reading);
    now += kSecond;
    return alarm;
  }
  std::optional<Alarm> Tick(double value) { return Tick(Reading(value)); }

  void Limits(const LimitSettings& limits) { stage.SetLimits(limits); }
  // The law drives the output at its ceiling, as it does far from the setpoint.
  void LawAtCeiling(double setpoint) {
    control.masterSetpoint = setpoint;
    control.linkOn = 1;
    stage.WriteLaw(10);
    ASSERT_EQ(stage.Volts(), stage.LawCeiling());
  }

  portio::NullPortIo ports;
  acquisition::CardModel card;
  acquisition::DaOutput da{ports, card};
  channels::ControlState control;
  channels::OutputStage stage{da, control};
  std::vector<AlarmEvent> events;
  core::Connection recorded;
  std::int64_t now = 0;
};

}  // namespace testsupport
