#pragma once
// The sampling period, the Masterfile step time with its unit, and the steps in a log time.
// Each field repairs its own text; the repaired text runs the field's rules again, so a
// handler stops where it repairs.

#include <vector>

#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "core/Event.h"
#include "logging/ValueList.h"
#include "windows/Tavlor1.h"

namespace windows {

class TimingFields {
 public:
  TimingFields(Tavlor1& window, channels::TimingState& timing,
               const channels::LoggerSwitch& loggerSwitch, const logging::ValueList& masterList);

  // Before anything else of start-up: no tick may run on values not yet set.
  void StopTimer();
  // The start values, in the order start-up sets them: the unit "seconds", the steps in a log
  // time, the period of 1 s with its field and the step time, the timer switched on, and the
  // unit's factor checked.
  void StartStepUnit();
  void StartStepsPerLogtime();
  void StartPeriod();
  void EnableTimer();
  void EnsureStepUnit();
  // The tick's steps.
  void ShowStepSeconds();
  void ShowLogTimeSeconds();

 private:
  void SampleRateEntry();
  void StepTimeEntry();
  void StepUnitClick();
  void StepsPerLogtimeEntry();
  void SetSampleRate(int milliseconds);

  Tavlor1& window_;
  channels::TimingState& timing_;
  const channels::LoggerSwitch& loggerSwitch_;
  // While the Masterfile list holds entries the step timing is locked.
  const logging::ValueList& masterList_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
