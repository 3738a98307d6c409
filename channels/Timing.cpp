/*
 * Keeps the step time as a number and a unit, and stores seconds only when a Take method is
 * called.
 */
#include "channels/Timing.h"

#include <cmath>

namespace channels {

namespace {

constexpr StepUnit kStartUnit = {"seconds", 1};
constexpr StepUnit kUnits[] = {{"min", 60}, {"hours", 3600}, {"sec", 1}};

}  // namespace

const StepUnit& TimingState::Unit() const {
  return stepUnitCounter == 0 ? kStartUnit : kUnits[stepUnitCounter - 1];
}

// From 0 it goes to 1, 2, 3 and back to 1, so the start-up unit does not return.
void TimingState::NextStepUnit() { stepUnitCounter = stepUnitCounter % 3 + 1; }

double TimingState::StepSecondsInUnit() const { return stepTimeNumber * Unit().factor; }

void TimingState::TakeStepSeconds() { stepSeconds = StepSecondsInUnit(); }

void TimingState::TakeLogTime() { logTimeSeconds = StepSecondsInUnit() * stepsPerLogtime; }

bool ScheduleFits(double stepTimeNumber, double stepsPerLogtime) {
  constexpr double kLongestUnit = 3600;
  // Tested in the longest unit, so no later unit click can exceed the bound.
  const double logTime = stepTimeNumber * kLongestUnit * stepsPerLogtime;
  return std::fabs(logTime) <= kMaxScheduleSeconds;  // false for infinity and NaN too
}

double MinimumStepTime(int timerIntervalMilliseconds) {
  // Whole seconds from whole milliseconds, exactly: ceil(2 * ms / 1000).
  long long doubled = 2LL * timerIntervalMilliseconds;
  // At 1200 ms, 2400 plus 999 is 3399, cut to 3 s.
  return static_cast<double>((doubled + 999) / 1000);
}

}  // namespace channels
