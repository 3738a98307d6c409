#pragma once
// The Masterfile's composer and the logger on the logging domain, from the worked examples'
// morning: the fixtures of the logging tests that compose a Masterfile and run the logger.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/TimeText.h"
#include "tests/support/LoggingWorld.h"

namespace testsupport {

// The computer's date in the worked examples: 5/20/96, in the morning.
constexpr core::LocalDateTime kMorning{1996, 5, 20, 9, 0, 0};

inline core::LocalDateTime At(int hour, int minute, int second, int day = 20) {
  return {1996, 5, day, hour, minute, second};
}

inline core::TimePoint Point(const core::LocalDateTime& time) {
  return core::TimePoint::FromLocal(time);
}

// The composer on a Masterfile of its own, its clock at the worked examples' morning.
class Composer : public ::testing::Test {
 protected:
  using ActivateResult = logging::ActivateResult;
  using ComposeResult = logging::ComposeResult;
  using ComposerField = logging::ComposerField;
  using LocalDateTime = core::LocalDateTime;

  // A start on 5/20/96 at `time` with `value`, `stepSeconds` a step, 2 steps a log time.
  void Activate(const char* time, const char* value, int stepSeconds) {
    world.timing.stepTimeNumber = stepSeconds;
    world.timing.stepSeconds = stepSeconds;
    world.timing.logTimeSeconds = stepSeconds * world.timing.stepsPerLogtime;
    Enter(ComposerField::StartDate, "5/20/96");
    Enter(ComposerField::StartTime, time);
    Enter(ComposerField::StartUnitValue, value);
    ASSERT_EQ(masterfile().ActivateInitial(now).kind, ActivateResult::Kind::NewMasterfile);
  }
  ComposeResult Compose(const char* date, const char* time, const char* value) {
    Enter(ComposerField::NextDate, date);
    Enter(ComposerField::NextTime, time);
    Enter(ComposerField::NextUnitValue, value);
    return masterfile().ClickAddToMaster();
  }
  // The first worked example: 20 at 10:00:00 AM, then 30 at 10:10:00 AM, a step a minute.
  void ElevenEntries() {
    Activate("10:00:00 AM", "20", 60);
    Compose("5/20/96", "10:10:00 AM", "30");
  }
  logging::Masterfile& masterfile() { return world.system.masterfile; }
  // A field's rule on its text, its result taken, as the composer does on leaving the field.
  channels::FieldResult Enter(ComposerField field, const std::string& text) {
    return Enter(field, text, now);
  }
  channels::FieldResult Enter(ComposerField field, const std::string& text,
                              const LocalDateTime& at) {
    return logging::EnterComposerField(masterfile(), field, text, at);
  }

  LocalDateTime now = kMorning;
  testsupport::LoggingWorld world{kMorning};
};

// The logger on what the composer wrote, ticked at the times a test names.
class LoggerRun : public Composer {
 protected:
  using StepOutcome = logging::StepOutcome;
  using TickResult = logging::TickResult;
  using TimePoint = core::TimePoint;

  TickResult Tick(const LocalDateTime& at) {
    world.system.logger.StartReached(at);
    return world.system.logger.LoggerTick(at, world.global.loggerRunning);
  }
  void Start() { ASSERT_TRUE(world.system.logger.StartLogger().started); }
  // One tick a second from `from` to `to`; the steps that took an entry, as tick time and entry.
  std::vector<std::pair<std::string, std::string>> RunSeconds(const LocalDateTime& from,
                                                              const LocalDateTime& to) {
    std::vector<std::pair<std::string, std::string>> steps;
    for (std::int64_t s = Point(from).WholeSeconds(); s <= Point(to).WholeSeconds(); ++s) {
      TickResult result = Tick(core::CivilFromSeconds(s));
      lastTick = result;
      if (result.step.kind == StepOutcome::Kind::Entry)
        steps.emplace_back(core::TimeText(TimePoint::FromSeconds(s)), result.step.masterValueText);
    }
    return steps;
  }
  using Steps = std::vector<std::pair<std::string, std::string>>;
  TickResult lastTick;
};

}  // namespace testsupport
