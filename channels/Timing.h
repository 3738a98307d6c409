#pragma once
// The timing values of the main window: the sampling period, the Masterfile step time in its
// unit, and the log time as a number of steps. The step seconds and the log time are computed
// here alone; the windows only show them.

#include <string>

namespace channels {

struct StepUnit {
  const char* caption;
  int factor;  // seconds per unit
};

struct TimingState {
  int sampleRateMilliseconds = 1000;  // the sampling period; Timer1 runs at it
  double stepTimeNumber = 2;          // whole number, counted in the step unit
  int stepUnitCounter = 0;            // 0: "seconds" from start-up, then 1 min, 2 hours, 3 sec
  double stepSeconds = 2;
  double stepsPerLogtime = 2;  // whole number, at least 2
  double logTimeSeconds = 4;

  const StepUnit& Unit() const;
  // A click on the unit label: min, hours, sec, min, ...
  void NextStepUnit();

  // The step time in seconds, in the unit shown now.
  double StepSecondsInUnit() const;
  // The step seconds keep their value until taken again, so a new unit counts from then on.
  void TakeStepSeconds();
  // The log time: its steps at the step time in the unit shown now.
  void TakeLogTime();
};

// Schedule times are whole microseconds in 64 bits (about 292,000 years): a step time or a
// log time beyond this is no time at all.
inline constexpr double kMaxScheduleSeconds = 9e12;
// Whether a step time of this number, in any unit, and its log time stay within it.
bool ScheduleFits(double stepTimeNumber, double stepsPerLogtime);

// The smallest whole step time that is at least twice the sampling period.
double MinimumStepTime(int timerIntervalMilliseconds);

inline constexpr double kMinSampleRate = 0.2;
inline constexpr double kMaxSampleRate = 11;

}  // namespace channels
