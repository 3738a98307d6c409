// The plant's guards on channel 0 through the output stage that acts on them (a high limit, a
// broken, saturated or unreadable sensor, a loop break), the alarm they latch and its
// acknowledgement, the largest output; the limit fields and options, the limits file and the
// alarm log's line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ControlLaw.h"
#include "channels/Limits.h"
#include "channels/OutputStage.h"
#include "channels/PlantGuards.h"
#include "core/Clock.h"
#include "core/NumberText.h"
#include "core/TimeText.h"
#include "logging/LogDirectory.h"
#include "logging/PlantFiles.h"
#include "logging/PosixFileSystem.h"
#include "portio/PortIo.h"
#include "portio/RecordingPortIo.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using channels::Acknowledgement;
using channels::Alarm;
using channels::AlarmCause;
using channels::AlarmEvent;
using channels::GuardReading;
using channels::LimitSettings;
using channels::SensorFault;
using Op = testsupport::FaultyFileSystem::Operation;

// Drives the output stage tick by tick with hand-made readings and checks what it does to the
// volts, the link and the alarm events. A stage test sets limits, writes an output through the law
// or the manual entry, passes readings to CheckGuards and then looks at the state left behind.
// Tests that build a stage of their own still share the fixture's card and control state, so they
// set what they depend on first. The remaining tests take limits through text, options and a file,
// and alarm events into the log. Time is a plain count of microseconds.
constexpr std::int64_t kSecond = 1000000;

// LimitSettings is filled by position: high limit, loop break seconds, largest output, sensor
// check. Each helper sets one of them and leaves the others off, so an alarm in a test can only
// come from the guard it names.
LimitSettings HighLimit(double limit) { return {limit, 0, std::nullopt, false}; }
LimitSettings LoopBreak(double seconds) { return {std::nullopt, seconds, std::nullopt, false}; }
// Takes an optional because nullopt and 0 differ: nullopt leaves only the card's own ceiling,
// while 0 is a real cap that holds the output at 0 V.
LimitSettings MaxOutput(std::optional<double> volts) { return {std::nullopt, 0, volts, false}; }
LimitSettings SensorCheck(bool on) { return {std::nullopt, 0, std::nullopt, on}; }

// ---------------------------------------------------------------------------------------------
// The stage over a card with nothing on the bus; channel 0 reads 0..100 units over 0..10 V.

class Stage : public ::testing::Test {
 public:
  // The profile is loaded before a test writes any voltage. The stage reports trips and
  // acknowledgements through onAlarm alone, so counting the entries in events shows how often the
  // operator would have been told.
  Stage() {
    card.LoadCardProfile();
    recorded = stage.onAlarm.Connect([this](const AlarmEvent& event) { events.push_back(event); });
  }

  // This tick's reading of channel 0 with the output and the link as they stand.
  GuardReading Reading(double value, int rawCount = 8000, bool inputsRead = true) const {
    // Link, output and setpoint are taken at the moment of the call. A reading built before a
    // write or a trip keeps the older state, and its time, however often it is passed on.
    GuardReading reading;
    reading.unitValue = value;
    reading.unitText = core::NumberText(value);
    reading.rawCount = rawCount;
    // With no range reduction a raw count of 0 is a valid reading, so a test that wants the
    // broken-sensor fault has to set this field itself.
    reading.rangeReduction = 0;
    reading.unitOffset = 0;
    // Offset 0 and 100 at full range make the loop guard's 1 % exactly 1 unit, which the steps in
    // the loop break table rely on.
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
    // The clock moves after the check, so the first tick is judged at 0 s and the eleventh at 10
    // s.
    now += kSecond;
    return alarm;
  }
  // A healthy tick: the inputs were read and the count of 8000 is neither 0 nor a top count, so
  // only the value itself can trip a guard.
  std::optional<Alarm> Tick(double value) { return Tick(Reading(value)); }

  void Limits(const LimitSettings& limits) { stage.SetLimits(limits); }
  // The law drives the output at its ceiling, as it does far from the setpoint.
  void LawAtCeiling(double setpoint) {
    // Setpoint and link are set before the write. The 10 V asked for lies above what the card can
    // give, so the stage cuts it to the law's ceiling, the state in which the loop guard watches.
    // A failed ASSERT here leaves only this helper, not the calling test.
    control.masterSetpoint = setpoint;
    control.linkOn = 1;
    stage.WriteLaw(10);
    ASSERT_EQ(stage.Volts(), stage.LawCeiling());
  }

  // The order of the members matters: da refers to ports and card, and stage to da and control, so
  // each must be built after what it uses. Destruction runs backwards, so recorded goes before the
  // events vector its handler appends to.
  portio::NullPortIo ports;
  acquisition::CardModel card;
  acquisition::DaOutput da{ports, card};
  channels::ControlState control;
  channels::OutputStage stage{da, control};
  std::vector<AlarmEvent> events;
  core::Connection recorded;
  std::int64_t now = 0;
};

// At the bound trips, just below does not; link on or off, the output goes to 0 V.
TEST_F(Stage, HighLimitTripsAtOnceAtTheBound) {
  struct Case {
    double limit;
    double value;
    bool linkOn;
    bool trips;
  };
  // The bound itself trips, for negative limits too: -5 trips at -5 but not at -5.001. In doubles
  // 0.1 + 0.2 is 0.30000000000000004, just above 0.3, so the last case must trip without any
  // tolerance in the comparison.
  const Case cases[] = {
      {100, 100, true, true},       {100, 100, false, true}, {100, 135.04, false, true},
      {100, 99.999, true, false},   {-5, -5, true, true},    {-5, -5.001, true, false},
      {0.3, 0.1 + 0.2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " " << c.value << " link " << c.linkOn);
    events.clear();
    // A trip in the case before has changed the control state, so it goes back to its defaults
    // here.
    control = {};
    // An alarm stands until it is acknowledged, so each case needs a fresh stage; otherwise the
    // first trip would hold the output at 0 V for the cases after it.
    channels::OutputStage own{da, control};
    const core::Connection recordedHere =
        own.onAlarm.Connect([this](const AlarmEvent& event) { events.push_back(event); });
    own.SetLimits(HighLimit(c.limit));
    control.linkOn = c.linkOn ? 1 : 0;
    // Both branches bring the output to 4 V by the entry that fits the link, so any other voltage
    // afterwards comes from the trip.
    if (c.linkOn)
      own.WriteLaw(4);
    else
      own.WriteManual(4);
    std::optional<Alarm> alarm = own.CheckGuards(Reading(c.value));
    ASSERT_EQ(alarm.has_value(), c.trips);
    // Below the limit the check must have no side effect at all: the volts, the link and the event
    // list stay as they were.
    if (!c.trips) {
      EXPECT_EQ(own.Volts(), 4);
      EXPECT_EQ(control.linkOn, c.linkOn ? 1 : 0);
      EXPECT_TRUE(events.empty());
      continue;
    }
    EXPECT_EQ(alarm->cause, AlarmCause::HighLimit);
    EXPECT_EQ(alarm->limit, c.limit);
    EXPECT_EQ(alarm->value, c.value);
    // Set with the link off as well: a high limit also cuts the operator's manual output, which a
    // sensor trip does not.
    EXPECT_TRUE(alarm->outputOff);
    EXPECT_EQ(own.Volts(), 0);
    EXPECT_EQ(control.linkOn, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AlarmEvent::Kind::Trip);
    EXPECT_TRUE(own.Facts().forcedOff);
    ASSERT_TRUE(own.Facts().alarm.has_value());
    // The alarm the check returned and the one kept in the stage's facts must be equal, so whoever
    // reads the facts later sees the same cause and numbers.
    EXPECT_EQ(*own.Facts().alarm, *alarm);
  }
}

// A cause that stays is told once, not once a tick.
TEST_F(Stage, AStandingCauseIsToldOnce) {
  // Two guards are armed and the reading offends both, being above 100 and unreadable. The high
  // limit trips on the first tick; by the third the sensor fault has lasted long enough as well,
  // but the alarm already standing keeps it from adding a second event.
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
  // The top counts are 255, 4095 and 16383, that is 2^8 - 1, 2^12 - 1 and 2^14 - 1, and one count
  // less is an ordinary reading. A count of 0 is a fault only with a range reduction. In the last
  // case the count is harmless, so the fault comes from inputsRead alone.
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
    // The type is changed on the shared card, which the new stage reaches through da. It must be
    // set before the checks, since it decides which count is the top one.
    card.cardType = c.type;
    channels::OutputStage own{da, control};
    own.SetLimits(SensorCheck(true));
    GuardReading reading = Reading(50, c.count, c.inputsRead);
    // Reading fills in 0 here, so the case's own value has to be put in afterwards.
    reading.rangeReduction = c.rangeReduction;
    // Two offending ticks stay silent, so a short disturbance does not trip. The same reading,
    // with the same time, is passed three times: the guard counts checks, not seconds.
    EXPECT_FALSE(own.CheckGuards(reading));
    EXPECT_FALSE(own.CheckGuards(reading));
    std::optional<Alarm> alarm = own.CheckGuards(reading);
    ASSERT_EQ(alarm.has_value(), c.fault.has_value());
    // Cases without a fault end here; there is no alarm to look into.
    if (!alarm) continue;
    EXPECT_EQ(alarm->cause, AlarmCause::Sensor);
    EXPECT_EQ(alarm->sensor, *c.fault);
  }
}

TEST_F(Stage, SensorFaultsNeedTheCheckAndThreeTicksInARow) {
  // Built once and reused, so its time stands still while the fixture's clock runs. That does no
  // harm, because the sensor guard counts ticks.
  const GuardReading bad = Reading(50, 0, false);
  Limits(SensorCheck(false));
  // Five bad ticks are more than the three that would trip with the check on.
  for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(Tick(bad));

  // The five ticks seen while the check was off must not count: the next two bad ones still raise
  // nothing.
  Limits(SensorCheck(true));
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(50));  // a good tick between restarts the count
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(bad));
  // The fifth bad tick since the check went on, but only the third without a good one between, and
  // the first to trip.
  EXPECT_TRUE(Tick(bad));
}

// An alarm acknowledged with the check switched off: once it is on again, a fault needs three
// ticks of its own.
TEST_F(Stage, AfterAnAcknowledgementTheSensorCountStartsAfresh) {
  const GuardReading bad = Reading(50, 0, false);
  Limits(SensorCheck(true));
  // The third tick trips; the other two pass while the alarm stands and could push the count
  // further up.
  for (int tick = 0; tick < 5; ++tick) Tick(bad);
  ASSERT_TRUE(stage.StandingAlarm());
  // The last reading was still bad, so the acknowledgement would be refused with the check on.
  // Switched off, the sensor no longer counts as a standing cause and the alarm clears.
  Limits(SensorCheck(false));
  ASSERT_EQ(stage.Acknowledge(), Acknowledgement::Cleared);
  Limits(SensorCheck(true));
  // Had the old count survived the acknowledgement, this first bad tick would trip at once.
  EXPECT_FALSE(Tick(bad));
  EXPECT_FALSE(Tick(bad));
  EXPECT_TRUE(Tick(bad));
}

// With the link on the sensor trip switches the output off; with it off the operator keeps the
// output he set, and the manual entry still works.
TEST_F(Stage, ASensorTripSwitchesOffOnlyTheLaw) {
  Limits(SensorCheck(true));
  LawAtCeiling(80);
  // The reading is built anew on each tick, so it carries the link as the tick before left it.
  for (int tick = 0; tick < 3; ++tick) Tick(Reading(50, 0, false));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].alarm.outputOff);
  EXPECT_EQ(stage.Volts(), 0);
  EXPECT_EQ(control.linkOn, 0);
  EXPECT_TRUE(stage.Facts().forcedOff);
}

TEST_F(Stage, ASensorTripWithTheLinkOffLeavesTheOperatorsOutput) {
  Limits(SensorCheck(true));
  // The link is not switched on here, so the 3 V belong to the operator and the trip must leave
  // them alone.
  stage.WriteManual(3);
  for (int tick = 0; tick < 3; ++tick) Tick(Reading(50, 0, false));
  ASSERT_EQ(events.size(), 1u);
  // The alarm is raised and told all the same; outputOff records that it did not touch the output.
  EXPECT_FALSE(events[0].alarm.outputOff);
  EXPECT_EQ(stage.Volts(), 3);
  EXPECT_FALSE(stage.Facts().forcedOff);
  ASSERT_TRUE(stage.Facts().alarm.has_value());
  // Although the output is not forced off, the standing alarm keeps the law from taking over on
  // the strength of a faulty sensor.
  EXPECT_FALSE(stage.LinkAllowed());
  stage.WriteManual(4.5);
  EXPECT_EQ(stage.Volts(), 4.5);

  // The logger's start switches the link on anyway: the alarm now switches the output off.
  control.linkOn = 1;
  Tick(Reading(50, 0, false));
  EXPECT_EQ(control.linkOn, 0);
  EXPECT_EQ(stage.Volts(), 0);
  // An exception to telling a cause once: the first event said the output was left alone, and now
  // the same standing alarm has switched it off, so a second event reports the change.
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
    // Index into steps of the check that must trip, not a time.
    int tripStep;  // -1: none
  };
  // The window opens at the first reading and trips when exactly 60 s have passed without a full
  // unit of progress. In the second case 51 at 30 s is one unit up and restarts it from there;
  // 51.5 is only half a unit more, so it trips at 90 s. With 50.99 nothing restarts and the trip
  // stays at 60 s. Movement away from the setpoint never counts, and invertMode with the setpoint
  // decides which way is toward it.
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
    // Limits, setpoint and link are in place before the law writes, so the first check already
    // finds the output at its ceiling and opens the window at 0 s.
    own.SetLimits(LoopBreak(60));
    control.masterSetpoint = c.setpoint;
    control.linkOn = 1;
    own.WriteLaw(10);
    int tripped = -1;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      GuardReading reading = Reading(c.steps[i].value);
      // The cast cuts off the fraction. Adding a half rounds to the nearest microsecond instead,
      // so 59.999999 s becomes 59999999 even when the product falls slightly short of it.
      reading.nowMicros = static_cast<std::int64_t>(c.steps[i].seconds * kSecond + 0.5);
      // The steps go on after a trip, and only the first one to return an alarm is kept.
      if (own.CheckGuards(reading) && tripped < 0) tripped = static_cast<int>(i);
    }
    EXPECT_EQ(tripped, c.tripStep);
    if (c.tripStep < 0) continue;
    const Alarm& alarm = *own.StandingAlarm();
    EXPECT_EQ(alarm.cause, AlarmCause::LoopBreak);
    EXPECT_EQ(alarm.seconds, 60);
    // The alarm holds the volts from before the trip, the ceiling, while the stage itself already
    // stands at 0 V.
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
  // Each case takes away one condition and keeps the others: an output 1 mV under the ceiling, the
  // link off with the manual entry at the top, and a time of 0, which switches the guard off.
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
    // Makes sure the output really got that high; a lower one would keep the guard quiet for the
    // wrong reason.
    ASSERT_GE(own.Volts(), own.LawCeiling() - c.belowCeiling);
    // The value stays at 50 for 300 s, five times the longest time set, so a guard that was
    // running would have tripped long before the end.
    for (int tick = 0; tick <= 300; ++tick) {
      GuardReading reading = Reading(50);
      reading.nowMicros = tick * kSecond;
      ASSERT_FALSE(own.CheckGuards(reading)) << tick;
    }
  }
}

// While an alarm holds the output off, every write is 0 V and the link stays off, also when the
// logger's start switched it on.
TEST_F(Stage, AStandingAlarmHoldsTheOutputOff) {
  Limits(HighLimit(100));
  stage.WriteManual(5);
  Tick(120);
  ASSERT_TRUE(stage.StandingAlarm());
  // The same entry gave 5 V before the trip. Now both entries are accepted without an error but
  // put out 0 V.
  stage.WriteManual(5);
  EXPECT_EQ(stage.Volts(), 0);
  stage.WriteLaw(5);
  EXPECT_EQ(stage.Volts(), 0);
  EXPECT_FALSE(stage.LinkAllowed());

  control.linkOn = 1;
  EXPECT_FALSE(Tick(90));  // the cause has gone; the alarm stands until acknowledged
  // The check itself puts the link back to off, so a switch-on from elsewhere lasts until the next
  // tick at most.
  EXPECT_EQ(control.linkOn, 0);
  EXPECT_FALSE(stage.Facts().linkOn);
  // Unlike the sensor alarm with the link off, this one had already switched the output off, so
  // nothing new is told.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(Stage, AcknowledgeClearsOnlyWhenTheCauseHasGone) {
  struct Case {
    const char* name;
    LimitSettings limits;
    GuardReading tripping;
    std::vector<GuardReading> standing;  // readings after which the cause stands
    GuardReading gone;
  };
  // The high limit has no hysteresis: 100 still stands and 99.5 is gone. For the sensor the kind
  // of fault may change, from unreadable to saturated at 16383, and the cause still stands; one
  // count lower it is gone.
  const Case cases[] = {
      {"high limit", HighLimit(100), Reading(120), {Reading(120), Reading(100)}, Reading(99.5)},
      {"sensor",
       SensorCheck(true),
       Reading(50, 0, false),
       {Reading(50, 0, false), Reading(50, 16383)},
       Reading(50, 16382)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    channels::OutputStage own{da, control};
    const core::Connection recordedHere =
        own.onAlarm.Connect([this](const AlarmEvent& event) { events.push_back(event); });
    own.SetLimits(c.limits);
    EXPECT_EQ(own.Acknowledge(), Acknowledgement::NoAlarm);
    // Three checks because the sensor guard needs them. The high limit trips on the first, and the
    // other two must not add an event.
    for (int tick = 0; tick < 3; ++tick) own.CheckGuards(c.tripping);
    ASSERT_TRUE(own.StandingAlarm());
    for (const GuardReading& reading : c.standing) {
      // The acknowledgement is judged by the latest reading, so a check has to come before it.
      own.CheckGuards(reading);
      EXPECT_EQ(own.Acknowledge(), Acknowledgement::CauseStands) << reading.unitValue;
    }
    // One good reading is enough to clear, although a sensor trip took three bad ones.
    own.CheckGuards(c.gone);
    EXPECT_EQ(own.Acknowledge(), Acknowledgement::Cleared);
    EXPECT_FALSE(own.StandingAlarm());
    EXPECT_EQ(own.Acknowledge(), Acknowledgement::NoAlarm);
    // One trip and one acknowledgement: neither the refused attempts nor those without an alarm
    // raise an event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, AlarmEvent::Kind::Acknowledged);
    EXPECT_EQ(events[1].alarm.cause, events[0].alarm.cause);
    // The acknowledgement names the cause of the trip but the value of the latest reading, so 99.5
    // and not the 120 that tripped.
    EXPECT_EQ(events[1].alarm.valueText, c.gone.unitText);
  }
}

// A loop break has already switched the output off: nothing stands in the way of the
// acknowledgement. After it nothing restarts by itself.
TEST_F(Stage, AfterTheAcknowledgementNothingRestartsByItself) {
  Limits(LoopBreak(10));
  LawAtCeiling(80);
  // Eleven ticks, at 0 to 10 s: the window opens on the first, and the last reaches the 10 s set
  // above.
  for (int tick = 0; tick <= 10; ++tick) Tick(50);
  ASSERT_TRUE(stage.StandingAlarm());
  // The value has still not moved, yet this clears, unlike a high limit or a sensor fault that
  // persists.
  EXPECT_EQ(stage.Acknowledge(), Acknowledgement::Cleared);
  ASSERT_EQ(events.size(), 2u);

  // Thirty ticks are three times the loop break time. With the link off and the output at 0 V the
  // guard is not watching, so the unmoved value raises nothing.
  for (int tick = 0; tick < 30; ++tick) EXPECT_FALSE(Tick(50));
  EXPECT_EQ(stage.Volts(), 0);
  EXPECT_EQ(control.linkOn, 0);
  // The link may be switched on again, but the stage leaves that and any new voltage to the
  // operator.
  EXPECT_TRUE(stage.LinkAllowed());
  EXPECT_FALSE(stage.Facts().forcedOff);
  stage.WriteManual(2);
  EXPECT_EQ(stage.Volts(), 2);
  EXPECT_EQ(events.size(), 2u);
}

// The largest output caps the law and the manual entry; it never lifts either above the card.
TEST_F(Stage, TheLargestOutputCapsBothEntries) {
  struct Case {
    const char* type;
    std::optional<double> maxOutput;
    double law;     // the law's ceiling
    double manual;  // the manual entry's ceiling
  };
  // The card's top is 10 V times its top count over the number of counts: 10 * 4095 / 4096 =
  // 9.99755859375 and 10 * 255 / 256 = 9.9609375. The law's ceiling here is the same figure cut,
  // not rounded, after seven decimals. A largest output of 9.99 lies under the card's top and
  // takes effect; 10 lies above it and changes nothing.
  const Case cases[] = {
      {"S14", 4, 4, 4},
      {"S14", 0, 0, 0},
      {"S14", std::nullopt, 9.9993896, 9.9993896484375},
      {"S14", 10, 9.9993896, 9.9993896484375},
      {"S8", 10, 9.9609375, 9.9609375},
      {"12", 9.99, 9.99, 9.99},
      {"12", 10, 9.9975585, 9.99755859375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.maxOutput.value_or(-1));
    card.cardType = c.type;
    stage.SetLimits(MaxOutput(c.maxOutput));
    EXPECT_EQ(stage.LawCeiling(), c.law);
    EXPECT_EQ(stage.ManualCeiling(), c.manual);
    stage.WriteLaw(10);
    EXPECT_EQ(stage.Volts(), c.law);
    // The capped value must also reach the output card's channel 0, not just the stage's own
    // record.
    EXPECT_EQ(da.daVolts[0], c.law);
    stage.WriteManual(10);
    EXPECT_EQ(stage.Volts(), c.manual);
    stage.WriteManual(-1);
    EXPECT_EQ(stage.Volts(), 0);
    // NaN compares false with every bound, so a plain clamp can let it through; it has to end at 0
    // V like a negative entry.
    stage.WriteLaw(std::nan(""));
    EXPECT_EQ(stage.Volts(), 0);
  }
}

// A NaN from either entry goes out as the bytes of 0 V. While the card type is one the program
// does not know nothing is written, yet the stage holds 0 V, not NaN, for when it is known again.
TEST(StageNaN, EitherEntryWritesTheBytesOfZeroVolts) {
  const double nan = std::nan("");
  using Entry = void (channels::OutputStage::*)(double);
  // A pointer to the entry method lets the same steps run for the manual entry and the law, each
  // with and without a cap.
  struct Case {
    const char* name;
    Entry entry;
    std::optional<double> maxOutput;
  } cases[] = {
      {"manual", &channels::OutputStage::WriteManual, std::nullopt},
      {"manual below the largest output", &channels::OutputStage::WriteManual, 4},
      {"law", &channels::OutputStage::WriteLaw, std::nullopt},
      {"law below the largest output", &channels::OutputStage::WriteLaw, 4},
  };
  for (const Case& c : cases) {
    for (bool typeKnown : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (typeKnown ? "" : ", type unknown"));
      portio::NullPortIo bus;
      portio::RecordingPortIo recorder(bus);
      acquisition::CardModel card;
      card.cardType = "12";
      acquisition::DaOutput da{recorder, card};
      channels::ControlState control;
      channels::OutputStage stage{da, control};
      stage.SetLimits(MaxOutput(c.maxOutput));
      (stage.*c.entry)(3);
      // 3 V lies under the cap of 4, so both variants start from the same nonzero output and the
      // fall to 0 V is visible.
      ASSERT_EQ(stage.Volts(), 3);
      if (!typeKnown) card.cardType = "S16";
      // Drops the port writes of the 3 V entry, so only those caused by the NaN are compared
      // below.
      recorder.Clear();
      (stage.*c.entry)(nan);
      EXPECT_EQ(stage.Volts(), 0);
      if (!typeKnown) {
        EXPECT_TRUE(recorder.Accesses().empty());
        // The type has to be known again before WriteAgain, which then sends the 0 V the stage
        // kept in the meantime.
        card.cardType = "12";
        stage.WriteAgain();
      }
      std::vector<std::string> traffic;
      for (const auto& access : recorder.Accesses())
        traffic.push_back(portio::RecordingPortIo::Describe(access));
      // Both ways end in the same two port writes in the same order, sent by the NaN entry itself
      // or later by WriteAgain.
      EXPECT_EQ(traffic, (std::vector<std::string>{"out 638 0", "out 639 0"}));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The limit fields and options

TEST(LimitRules, FieldsTakeFiniteNumbersInTheirRanges) {
  using Read = std::function<std::optional<std::optional<double>>(std::string_view)>;
  const Read high = channels::ReadHighLimit;
  const Read max = channels::ReadMaxOutput;
  // Brings the loop break reader to the shape of the other two. It has a single optional because
  // the field cannot be empty: 0 already means off.
  const Read loop = [](std::string_view text) -> std::optional<std::optional<double>> {
    std::optional<double> seconds = channels::ReadLoopBreakSeconds(text);
    // A refusal must be returned as an empty outer optional. Returning seconds directly would wrap
    // it, and a refused text would look like an empty field.
    if (!seconds) return std::nullopt;
    return seconds;
  };
  using Off = std::optional<double>;
  struct Case {
    const char* field;
    Read read;
    std::string text;
    std::optional<std::optional<double>> expected;  // nullopt: refused; Off(): empty
  };
  // Blanks around a number are ignored, and both ends of a range are allowed: 86400 and 10 pass,
  // 86400.5 and 10.0001 do not. The high limit may be negative but must be finite, so 1e999, too
  // large for a double, is refused.
  const Case cases[] = {
      {"high", high, " 135.04 ", 135.04},
      {"high", high, "-20", -20.0},
      {"high", high, "", Off()},
      {"high", high, "  ", Off()},
      {"high", high, "nan", std::nullopt},
      {"high", high, "inf", std::nullopt},
      {"high", high, "1e999", std::nullopt},
      {"high", high, "1,5", std::nullopt},
      {"loop", loop, "0", 0.0},
      {"loop", loop, "86400", 86400.0},
      {"loop", loop, "86400.5", std::nullopt},
      {"loop", loop, "-1", std::nullopt},
      {"loop", loop, "", std::nullopt},
      {"loop", loop, "nan", std::nullopt},
      {"max", max, "0", 0.0},
      {"max", max, "10", 10.0},
      {"max", max, "", Off()},
      {"max", max, "10.0001", std::nullopt},
      {"max", max, "11", std::nullopt},
      {"max", max, "-0.5", std::nullopt},
      {"max", max, "inf", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.read(c.text), c.expected) << c.field << " \"" << c.text << "\"";

  EXPECT_EQ(channels::ReadSwitch(" on "), true);
  EXPECT_EQ(channels::ReadSwitch("off"), false);
  for (const char* text : {"", "On", "1", "yes", "onn"})
    EXPECT_EQ(channels::ReadSwitch(text), std::nullopt) << text;
}

TEST(LimitRules, OptionsReplaceTheStoredSettingsOneByOne) {
  const LimitSettings stored{100, 60, 8, true};
  EXPECT_EQ(channels::Overridden(stored, {}), stored);

  struct Case {
    const char* name;
    const char* value;
    LimitSettings expected;
  };
  // An empty value is an order to clear the setting, so the overrides must tell it apart from an
  // option that was not given, which keeps the stored value.
  const Case cases[] = {
      {"high-limit", "", {std::nullopt, 60, 8, true}},
      {"high-limit", "120.5", {120.5, 60, 8, true}},
      {"max-output", "", {100, 60, std::nullopt, true}},
      {"max-output", "2.5", {100, 60, 2.5, true}},
      {"loop-break", "0", {100, 0, 8, true}},
      {"sensor-check", "off", {100, 60, 8, false}},
  };
  for (const Case& c : cases) {
    channels::LimitOverrides overrides;
    EXPECT_EQ(channels::ApplyLimitOption(c.name, c.value, overrides), "") << c.name;
    EXPECT_EQ(channels::Overridden(stored, overrides), c.expected) << c.name << " " << c.value;
  }

  // An empty loop-break is refused, unlike an empty high-limit, because that setting has no empty
  // state.
  const std::pair<const char*, const char*> refused[] = {
      {"high-limit", "nan"}, {"max-output", "11"},  {"loop-break", "-1"},
      {"loop-break", ""},    {"sensor-check", "1"}, {"colour", "red"},
  };
  for (const auto& [name, value] : refused) {
    channels::LimitOverrides overrides;
    const std::string error = channels::ApplyLimitOption(name, value, overrides);
    // Finding the prefix at position 0 means the error starts with the option's name as typed,
    // such as "--loop-break ".
    EXPECT_EQ(error.rfind("--" + std::string(name) + " ", 0), 0u) << error;
    EXPECT_EQ(channels::Overridden(stored, overrides), stored) << name;
  }
}

// ---------------------------------------------------------------------------------------------
// The limits file

TEST(LimitsText, ReadsBackEverySetting) {
  const LimitSettings cases[] = {
      {},
      {135.04, 90, 7.5, true},
      {-12.5, 86400, 0, false},
      {0.3, 0.25, 10, false},
      {1e-7, 0, std::nullopt, true},
  };
  // Passed as the defaults, with numbers no case uses. A setting lost in the text would come back
  // as 1, 2 or 3 instead of its own value or empty.
  const LimitSettings others{1, 2, 3, true};
  for (const LimitSettings& settings : cases) {
    const std::string text = channels::LimitsText(settings);
    channels::LimitsRead read = channels::ReadLimits(text, others);
    EXPECT_EQ(read.error, "") << text;
    EXPECT_EQ(read.settings, settings) << text;
  }
}

class LimitsFile : public ::testing::Test {
 protected:
  void Write(std::string_view text) const {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // test loads it. Binary mode and string_view keep line ends and zero bytes as given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Loads the file and expects the defaults with a problem naming it and `what`.
  void ExpectRefused(std::string_view what) {
    logging::LimitsLoad load = logging::LoadLimits(files, path, defaults);
    EXPECT_EQ(load.settings, defaults);
    EXPECT_NE(load.problem.find(path), std::string::npos) << load.problem;
    EXPECT_NE(load.problem.find(what), std::string::npos) << load.problem;
  }

  testsupport::TemporaryDirectory base;
  logging::PosixFileSystem posix;
  // Passes through to the real file system until a test sets a fault with Fail; Heal takes it away
  // again.
  testsupport::FaultyFileSystem files{posix};
  std::string path = base.Path() + "/limits.conf";
  const LimitSettings defaults = SensorCheck(true);
};

TEST_F(LimitsFile, MissingGivesTheDefaultsWithoutAProblem) {
  logging::LimitsLoad load = logging::LoadLimits(files, path, defaults);
  EXPECT_EQ(load.settings, defaults);
  EXPECT_EQ(load.problem, "");
}

TEST_F(LimitsFile, SavedSettingsLoadBack) {
  // Differs from the defaults in each of the four fields, so falling back to them could not pass
  // unnoticed.
  const LimitSettings settings{135.04, 60, 9.5, false};
  ASSERT_EQ(logging::SaveLimits(files, path, settings), "");
  logging::LimitsLoad load = logging::LoadLimits(files, path, defaults);
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.settings, settings);
}

// A file that does not read as a whole arms none of its settings.
TEST_F(LimitsFile, AHostileTextGivesTheDefaultsAndNamesItsLine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* what;
  };
  const Case cases[] = {
      {"high_limit = 12\0"s, "line 1: bad value for high_limit"},
      {"# limits\n\0\n"s, "line 2: no key = value"},
      {"hi\0gh_limit = 5\n"s, "line 1: unknown key"},
      {"high_limit = 5\nsensor_check off\n", "line 2: no key = value"},
      {"colour = red\n", "line 1: unknown key"},
      {"high_limit = 5\r\nloop_break_seconds = 1\r\nhigh_limit = 6\r\n", "line 3: key given twice"},
      {"high_limit = nan\n", "line 1: bad value for high_limit"},
      {"high_limit = inf\n", "line 1: bad value for high_limit"},
      {"high_limit = 1e999\n", "line 1: bad value for high_limit"},
      {"loop_break_seconds = -1\n", "line 1: bad value for loop_break_seconds"},
      {"high_limit = 90\nmax_output_volts = 11\n", "line 2: bad value for max_output_volts"},
      {"sensor_check = yes\n", "line 1: bad value for sensor_check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    channels::LimitsRead read = channels::ReadLimits(c.text, defaults);
    EXPECT_EQ(read.error, c.what);
    EXPECT_EQ(read.settings, defaults);
    Write(c.text);
    ExpectRefused(c.what);
  }
}

TEST_F(LimitsFile, WhatIsNoReadableLimitsFileGivesTheDefaults) {
  files.Fail(Op::OpenRead, "/limits.conf", EIO);
  // Written through a plain stream, so the fault set above hits only the load. The text is valid,
  // which leaves the failing open as the one reason for the refusal.
  Write(channels::LimitsText(HighLimit(50)));
  ExpectRefused("Input/output error");
  files.Heal();
  files.Fail(Op::Read, "/limits.conf", EIO);
  ExpectRefused("Input/output error");
  files.Heal();

  // Exactly the longest file reads; a byte more does not.
  std::string text = channels::LimitsText(HighLimit(50));
  // Pads with a comment line so that the text stays valid. The 2 makes room for the # and the
  // newline: size + 1 + (max - size - 2) + 1 is exactly the maximum.
  text += "#" + std::string(logging::kLimitsFileMaxBytes - text.size() - 2, '-') + "\n";
  ASSERT_EQ(text.size(), logging::kLimitsFileMaxBytes);
  Write(text);
  EXPECT_EQ(logging::LoadLimits(files, path, defaults).settings.highLimit, 50);
  Write(text + "\n");
  ExpectRefused("too long");

  // The old file must go first, since symlink fails on a name that exists. The link points to
  // valid limits, so it is refused for being a link and not for its contents.
  fs::remove(path);
  const std::string target = base.Path() + "/elsewhere.conf";
  std::ofstream(target) << channels::LimitsText(HighLimit(50));
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  ExpectRefused("no regular file");

  fs::remove(path);
  fs::create_directory(path);
  ExpectRefused("no regular file");
}

TEST_F(LimitsFile, AFailedSaveLeavesTheOldFileWhole) {
  ASSERT_EQ(logging::SaveLimits(files, path, HighLimit(80)), "");
  const std::string old = Read(path);
  files.Fail(Op::Replace, "/limits.conf", ENOSPC);
  const std::string error = logging::SaveLimits(files, path, HighLimit(120));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  // The bytes are compared as well as the loaded limit, so a partly written file would show.
  EXPECT_EQ(Read(path), old);
  EXPECT_EQ(logging::LoadLimits(files, path, defaults).settings.highLimit, 80);
}

TEST_F(LimitsFile, ReplaceRefusesALinkInTheFilesPlace) {
  const std::string target = base.Path() + "/target";
  std::ofstream(target) << "untouched";
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  EXPECT_EQ(posix.Replace(path, "high_limit = 1\n"), std::errc::too_many_symbolic_link_levels);
  EXPECT_NE(logging::SaveLimits(files, path, HighLimit(1)), "");
  // The target was not written through the link, the link was not replaced, and no .new file stays
  // beside it.
  EXPECT_EQ(Read(target), "untouched");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_FALSE(fs::exists(path + ".new"));
}

// ---------------------------------------------------------------------------------------------
// The alarm log

TEST(AlarmLog, OneLineATripOrAcknowledgement) {
  const core::TimePoint at = core::TimePoint::FromLocal({2027, 1, 1, 12, 0, 3});
  ASSERT_EQ(core::TimeText(at), "1/1/27 12:00:03 PM");
  struct Case {
    AlarmEvent::Kind kind;
    AlarmCause cause;
    const char* value;
    const char* line;
  };
  // A trip is logged under its cause, while an acknowledgement has the word acknowledged in that
  // place, even though its event still carries the high limit as cause.
  const Case cases[] = {
      {AlarmEvent::Kind::Trip, AlarmCause::HighLimit, "135.04",
       "1/1/27 12:00:03 PM, high limit, 135.04"},
      {AlarmEvent::Kind::Trip, AlarmCause::Sensor, "0", "1/1/27 12:00:03 PM, sensor, 0"},
      {AlarmEvent::Kind::Trip, AlarmCause::LoopBreak, "-3.5",
       "1/1/27 12:00:03 PM, loop break, -3.5"},
      {AlarmEvent::Kind::Acknowledged, AlarmCause::HighLimit, "99.5",
       "1/1/27 12:00:03 PM, acknowledged, 99.5"},
  };
  testsupport::TemporaryDirectory base;
  logging::PosixFileSystem posix;
  logging::LogDirectory directory(posix, base.Path());
  ASSERT_FALSE(directory.Ensure());
  std::string expected;
  for (const Case& c : cases) {
    AlarmEvent event;
    event.kind = c.kind;
    event.alarm.cause = c.cause;
    event.alarm.valueText = c.value;
    EXPECT_EQ(logging::AlarmLine(at, event), c.line);
    EXPECT_FALSE(logging::AppendAlarm(directory, at, event));
    // AlarmLine gives the bare line; the line end \r\n appears only in the file.
    expected += std::string(c.line) + "\r\n";
  }
  std::ifstream in(directory.PathOf(logging::kAlarmLogFile), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
  // The limits file lies beside the log directory, not in it: the path is cut at its last slash
  // before the name is added.
  EXPECT_EQ(logging::LimitsPathOf(directory),
            directory.Path().substr(0, directory.Path().rfind('/')) + "/limits.conf");
}

}  // namespace
