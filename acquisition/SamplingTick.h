#pragma once
// The sampling tick: the one periodic activity, a fixed order of steps run on every tick of
// Timer1. The layers above fill the steps; a step left empty is skipped.

#include <array>
#include <functional>

#include "core/Event.h"

namespace acquisition {

enum class TickStep {
  MasterCaption,          // "Start Unit Value" / "Last Unit Value"
  StepSeconds,            // step time in seconds, shown
  LogTimeSeconds,         // log time in seconds, shown
  FieldColours,           // colours of the logger state and mode
  StartReached,           // Masterfile start compared with the clock
  ExitCaption,            // "___" while logging, "Exit" otherwise
  ScanInputs,             // one input sweep
  ComputeUnitValues,      // unit values and texts
  RefreshChannelDisplay,  // volts and unit labels
  UpdateHysteresis,
  UpdateDaOffset,
  LoggerTick,  // Masterfile step and log lines that are due
  ApplyControlLaw,
  WriteDaOutput,  // the output once more, whatever set it
};
inline constexpr int kTickStepCount = static_cast<int>(TickStep::WriteDaOutput) + 1;

class SamplingTick {
 public:
  void Set(TickStep step, std::function<void()> action) {
    steps_[static_cast<int>(step)] = std::move(action);
  }
  void Run() {
    for (int i = 0; i < kTickStepCount; ++i) {
      if (!steps_[i]) continue;
      onStep(static_cast<TickStep>(i));
      steps_[i]();
    }
    onDone();
  }
  // Told before each step runs (tests record the order with it).
  core::Event<TickStep> onStep;
  // Told once the last step has run.
  core::Event<> onDone;

 private:
  std::array<std::function<void()>, kTickStepCount> steps_;
};

}  // namespace acquisition
