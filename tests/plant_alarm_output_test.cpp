// What the output stage does with the alarm the guards latch: the output held off, the
// acknowledgement, nothing restarted by itself; the largest output, and a NaN from either entry.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/OutputStage.h"
#include "portio/PortIo.h"
#include "portio/RecordingPortIo.h"
#include "tests/support/StageFixture.h"

namespace {

using channels::Acknowledgement;
using channels::AlarmEvent;
using channels::GuardReading;
using channels::LimitSettings;
using testsupport::HighLimit;
using testsupport::LoopBreak;
using testsupport::MaxOutput;
using testsupport::SensorCheck;
using testsupport::Stage;

// While an alarm holds the output off, every write is 0 V and the link stays off, also when the
// logger's start switched it on.
TEST_F(Stage, AStandingAlarmHoldsTheOutputOff) {
  Limits(HighLimit(100));
  stage.WriteManual(5);
  Tick(120);
  ASSERT_TRUE(stage.StandingAlarm());
  stage.WriteManual(5);
  EXPECT_EQ(stage.Volts(), 0);
  stage.WriteLaw(5);
  EXPECT_EQ(stage.Volts(), 0);
  EXPECT_FALSE(stage.LinkAllowed());

  control.linkOn = 1;
  EXPECT_FALSE(Tick(90));  // the cause has gone; the alarm stands until acknowledged
  EXPECT_EQ(control.linkOn, 0);
  EXPECT_FALSE(stage.Facts().linkOn);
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
    for (int tick = 0; tick < 3; ++tick) own.CheckGuards(c.tripping);
    ASSERT_TRUE(own.StandingAlarm());
    for (const GuardReading& reading : c.standing) {
      own.CheckGuards(reading);
      EXPECT_EQ(own.Acknowledge(), Acknowledgement::CauseStands) << reading.unitValue;
    }
    own.CheckGuards(c.gone);
    EXPECT_EQ(own.Acknowledge(), Acknowledgement::Cleared);
    EXPECT_FALSE(own.StandingAlarm());
    EXPECT_EQ(own.Acknowledge(), Acknowledgement::NoAlarm);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, AlarmEvent::Kind::Acknowledged);
    EXPECT_EQ(events[1].alarm.cause, events[0].alarm.cause);
    EXPECT_EQ(events[1].alarm.valueText, c.gone.unitText);
  }
}

// A loop break has already switched the output off: nothing stands in the way of the
// acknowledgement. After it nothing restarts by itself.
TEST_F(Stage, AfterTheAcknowledgementNothingRestartsByItself) {
  Limits(LoopBreak(10));
  LawAtCeiling(80);
  for (int tick = 0; tick <= 10; ++tick) Tick(50);
  ASSERT_TRUE(stage.StandingAlarm());
  EXPECT_EQ(stage.Acknowledge(), Acknowledgement::Cleared);
  ASSERT_EQ(events.size(), 2u);

  for (int tick = 0; tick < 30; ++tick) EXPECT_FALSE(Tick(50));
  EXPECT_EQ(stage.Volts(), 0);
  EXPECT_EQ(control.linkOn, 0);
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
    EXPECT_EQ(da.daVolts[0], c.law);
    stage.WriteManual(10);
    EXPECT_EQ(stage.Volts(), c.manual);
    stage.WriteManual(-1);
    EXPECT_EQ(stage.Volts(), 0);
    stage.WriteLaw(std::nan(""));
    EXPECT_EQ(stage.Volts(), 0);
  }
}

// A NaN from either entry goes out as the bytes of 0 V. While the card type is one the program
// does not know nothing is written, yet the stage holds 0 V, not NaN, for when it is known again.
TEST(StageNaN, EitherEntryWritesTheBytesOfZeroVolts) {
  const double nan = std::nan("");
  using Entry = void (channels::OutputStage::*)(double);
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
      ASSERT_EQ(stage.Volts(), 3);
      if (!typeKnown) card.cardType = "S16";
      recorder.Clear();
      (stage.*c.entry)(nan);
      EXPECT_EQ(stage.Volts(), 0);
      if (!typeKnown) {
        EXPECT_TRUE(recorder.Accesses().empty());
        card.cardType = "12";
        stage.WriteAgain();
      }
      std::vector<std::string> traffic;
      for (const auto& access : recorder.Accesses())
        traffic.push_back(portio::RecordingPortIo::Describe(access));
      EXPECT_EQ(traffic, (std::vector<std::string>{"out 638 0", "out 639 0"}));
    }
  }
}

}  // namespace
