#pragma once
// The logger's state shared by the Masterfile, the log step and the logger tick, held in
// memory only.

#include <cstdint>
#include <string>

#include "logging/StepTime.h"

namespace logging {

struct LoggerState {
  // The stored Masterfile start: reached once the clock is past it.
  bool startReached = false;  // StartReached
  // The entry the next step takes; one more after every step, never reset.
  std::int64_t stepNumber = 1;  // StepNumber
  StepClock nextStepTime;       // NextStepTime
  ExactTime nextLogTime;        // NextLogTime
  std::string masterValueText;  // MasterValueText: the entry of the last step
  // The start date (a day number) and time (seconds of the day) ActivateInitial stored.
  std::int64_t storedStartDate = 0;
  std::int64_t storedStartTime = 0;
};

}  // namespace logging
