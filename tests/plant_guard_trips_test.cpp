// The plant's guards on channel 0 through the output stage that acts on them: a high limit, a
// broken, saturated or unreadable sensor, a loop break, and when each trips.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "tests/support/StageFixture.h"

namespace {

using channels::Acknowledgement;
using channels::Alarm;
using channels::AlarmCause;
using channels::AlarmEvent;
using channels::GuardReading;
using channels::SensorFault;
using testsupport::HighLimit;
using testsupport::kSecond;
using testsupport::LoopBreak;
using testsupport::SensorCheck;
using testsupport::Stage;

// At the bound trips, just below does not; link on or off, the output goes to 0 V.
TEST_F(Stage, HighLimitTripsAtOnceAtTheBound) {
  struct Case {
    double limit;
    double value;
    bool linkOn;
    bool trips;
  };
  const Case cases[] = {
      {100, 100, true, true},       {100, 100, false, true}, {100, 135.04, false, true},
      {100, 99.999, true, false},   {-5, -5, true, true},    {-5, -5.001, true, false},
      {0.3, 0.1 + 0.2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " " << c.value << " link " << c.linkOn);
    events.clear();
    control = {};
    channels::OutputStage own{da, control};
    const core::Connection recordedHere =
        own.onAlarm.Connect([this](const AlarmEvent& event) { events.push_back(event); });
    own.SetLimits(HighLimit(c.limit));
    control.linkOn = c.linkOn ? 1 : 0;
    if (c.linkOn)
      own.WriteLaw(4);
    else
      own.WriteManual(4);
    std::optional<Alarm> alarm = own.CheckGuards(Reading(c.value));
    ASSERT_EQ(alarm.has_value(), c.trips);
    if (!c.trips) {
      EXPECT_EQ(own.Volts(), 4);
      EXPECT_EQ(control.linkOn, c.linkOn ? 1 : 0);
      EXPECT_TRUE(events.empty());
      continue;
    }
    EXPECT_EQ(alarm->cause, AlarmCause::HighLimit);
    EXPECT_EQ(alarm->limit, c.limit);
    EXPECT_EQ(alarm->value, c.value);
    EXPECT_TRUE(alarm->outputOff);
    EXPECT_EQ(own.Volts(), 0);
    EXPECT_EQ(control.linkOn, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AlarmEvent::Kind::Trip);
    EXPECT_TRUE(own.Facts().forcedOff);
    ASSERT_TRUE(own.Facts().alarm.has_value());
    EXPECT_EQ(*own.Facts().alarm, *alarm);
  }
}

// A cause that stays is told once, not once a tick.
TEST_F(Stage, AStandingCauseIsToldOnce) {
  Limits({100, 0, std::nullopt, true});
  for (int tick = 0; tick < 5; ++tick) Tick(Reading(120, 0, false));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].alarm.cause, AlarmCause::HighLimit);
}

// Each fault trips on its third tick in a row; saturated is each card type's own top count.
TEST_F(Stage, SensorFaultsTripOnTheThirdTickInARow) {
  struct Case {
    const char* type;
    int count;
    double rangeReduction;
    bool inputsRead;
    std::optional<SensorFault> fault;
  };
  const Case cases[] = {
      {"S14", 0, 1, true, SensorFault::ReadsNothing},
      {"S14", 0, 0, true, std::nullopt},  // without a reduction 0 is a reading
      {"S14", 1, 1, true, std::nullopt},
      {"S8", 255, 0, true, SensorFault::Saturated},
      {"S8", 254, 0, true, std::nullopt},
      {"12", 4095, 0, true, SensorFault::Saturated},
      {"12", 4094, 0, true, std::nullopt},
      {"S12", 4095, 0, true, SensorFault::Saturated},
      {"S12", 4094, 0, true, std::nullopt},
      {"S14", 16383, 0, true, SensorFault::Saturated},
      {"S14", 16382, 0, true, std::nullopt},
      {"S14", 5000, 0, false, SensorFault::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " count " << c.count);
    card.cardType = c.type;
    channels::OutputStage own{da, control};
    own.SetLimits(SensorCheck(true));
    GuardReading reading = Reading(50, c.count, c.inputsRead);
    reading.rangeReduction = c.rangeReduction;
    EXPECT_FALSE(own.CheckGuards(reading));
    EXPECT_FALSE(own.CheckGuards(reading));
    std::optional<Alarm> alarm = own.CheckGuards(reading);
    ASSERT_EQ(alarm.has_value(), c.fault.has_value());
    if (!alarm) continue;
    EXPECT_EQ(alarm->cause, AlarmCause::Sensor);
    EXPECT_EQ(alarm->sensor, *c.fault);
  }
}

TEST_F(Stage, SensorFaultsNeedTheCheckAndThreeTicksInARow) {
  const GuardReading bad = Reading(50, 0, false);
  Limits(SensorCheck(false));
  for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(Tick(bad));

  Limits(SensorCheck(true));
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(50));  // a good tick between restarts the count
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(bad));
  EXPECT_TRUE(Tick(bad));
}

// An alarm acknowledged with the check switched off: once it is on again, a fault needs three
// ticks of its own.
TEST_F(Stage, AfterAnAcknowledgementTheSensorCountStartsAfresh) {
  const GuardReading bad = Reading(50, 0, false);
  Limits(SensorCheck(true));
  for (int tick = 0; tick < 5; ++tick) Tick(bad);
  ASSERT_TRUE(stage.StandingAlarm());
  Limits(SensorCheck(false));
  ASSERT_EQ(stage.Acknowledge(), Acknowledgement::Cleared);
  Limits(SensorCheck(true));
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(bad));
  EXPECT_TRUE(Tick(bad));
}

// With the link on the sensor trip switches the output off; with it off the operator keeps the
// output he set, and the manual entry still works.
TEST_F(Stage, ASensorTripSwitchesOffOnlyTheLaw) {
  Limits(SensorCheck(true));
  LawAtCeiling(80);
  for (int tick = 0; tick < 3; ++tick) Tick(Reading(50, 0, false));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].alarm.outputOff);
  EXPECT_EQ(stage.Volts(), 0);
  EXPECT_EQ(control.linkOn, 0);
  EXPECT_TRUE(stage.Facts().forcedOff);
}

TEST_F(Stage, ASensorTripWithTheLinkOffLeavesTheOperatorsOutput) {
  Limits(SensorCheck(true));
  stage.WriteManual(3);
  for (int tick = 0; tick < 3; ++tick) Tick(Reading(50, 0, false));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].alarm.outputOff);
  EXPECT_EQ(stage.Volts(), 3);
  EXPECT_FALSE(stage.Facts().forcedOff);
  ASSERT_TRUE(stage.Facts().alarm.has_value());
  EXPECT_FALSE(stage.LinkAllowed());
  stage.WriteManual(4.5);
  EXPECT_EQ(stage.Volts(), 4.5);

  // The logger's start switches the link on anyway: the alarm now switches the output off.
  control.linkOn = 1;
  Tick(Reading(50, 0, false));
  EXPECT_EQ(control.linkOn, 0);
  EXPECT_EQ(stage.Volts(), 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[1].alarm.outputOff);
}

// The output stands at the law's ceiling; channel 0 must move 1 % of its range (1 unit) toward
// the setpoint within a minute.
TEST_F(Stage, LoopBreakWatchesTheMoveTowardTheSetpoint) {
  struct Step {
    double seconds;
    double value;
  };
  struct Case {
    const char* name;
    double setpoint;
    int invertMode;
    std::vector<Step> steps;
    int tripStep;  // -1: none
  };
  const Case cases[] = {
      {"still", 80, 1, {{0, 50}, {59.999999, 50}, {60, 50}}, 2},
      {"1 % up restarts", 80, 1, {{0, 50}, {30, 51}, {89.999999, 51.5}, {90, 51.5}}, 3},
      {"just under 1 %", 80, 1, {{0, 50}, {30, 50.99}, {60, 50.99}}, 2},
      {"away from it", 80, 1, {{0, 50}, {30, 48}, {60, 48}}, 2},
      {"a cooler moving down", 20, 0, {{0, 50}, {30, 49}, {89.999999, 49}, {90, 49}}, 3},
      {"a cooler moving up", 20, 0, {{0, 50}, {30, 52}, {60, 52}}, 2},
      {"steady progress", 80, 1, {{0, 50}, {50, 51}, {100, 52}, {150, 53}, {200, 54}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control = {};
    control.invertMode = c.invertMode;
    channels::OutputStage own{da, control};
    own.SetLimits(LoopBreak(60));
    control.masterSetpoint = c.setpoint;
    control.linkOn = 1;
    own.WriteLaw(10);
    int tripped = -1;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      GuardReading reading = Reading(c.steps[i].value);
      reading.nowMicros = static_cast<std::int64_t>(c.steps[i].seconds * kSecond + 0.5);
      if (own.CheckGuards(reading) && tripped < 0) tripped = static_cast<int>(i);
    }
    EXPECT_EQ(tripped, c.tripStep);
    if (c.tripStep < 0) continue;
    const Alarm& alarm = *own.StandingAlarm();
    EXPECT_EQ(alarm.cause, AlarmCause::LoopBreak);
    EXPECT_EQ(alarm.seconds, 60);
    EXPECT_EQ(alarm.outputVolts, own.LawCeiling());
    EXPECT_EQ(own.Volts(), 0);
    EXPECT_EQ(control.linkOn, 0);
  }
}

TEST_F(Stage, LoopBreakNeedsTheLinkTheCeilingAndATime) {
  struct Case {
    const char* name;
    double seconds;
    bool linkOn;
    double belowCeiling;
  };
  const Case cases[] = {
      {"below the ceiling", 60, true, 0.001},
      {"link off, manual at the top", 60, false, 0},
      {"off", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channels::OutputStage own{da, control};
    own.SetLimits(LoopBreak(c.seconds));
    control.masterSetpoint = 80;
    control.linkOn = c.linkOn ? 1 : 0;
    if (c.linkOn)
      own.WriteLaw(own.LawCeiling() - c.belowCeiling);
    else
      own.WriteManual(10);
    ASSERT_GE(own.Volts(), own.LawCeiling() - c.belowCeiling);
    for (int tick = 0; tick <= 300; ++tick) {
      GuardReading reading = Reading(50);
      reading.nowMicros = tick * kSecond;
      ASSERT_FALSE(own.CheckGuards(reading)) << tick;
    }
  }
}

}  // namespace
