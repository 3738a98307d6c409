/*
 * Fills a SamplingTick with one callback per TickStep and lets Timer1 drive it. The constructor
 * does all the work: a timer event calls tick.Run(), and the callbacks pass control to the grid,
 * limits, control, logger, timing, scan and output objects. Nothing is computed here beyond two
 * captions. The callbacks hold references, so those objects must outlive their use by the tick.
 */
#include "windows/TickSteps.h"

namespace windows {

TickSteps::TickSteps(acquisition::SamplingTick& tick, Tavlor1& window,
                     const channels::MasterfileEntries& masterfileEntries,
                     const channels::LoggerSwitch& loggerSwitch, channels::InputScan& scan,
                     channels::OutputStage& output, TimingFields& timing, ChannelGrid& grid,
                     ControlBlock& control, LoggerControl& logger, PlantLimits& limits) {
  using acquisition::TickStep;
  timer_ = window.Timer1.onTimer.Connect([&tick] { tick.Run(); });
  // Only a count of exactly 1 gives "Start Unit Value"; 0 and 2 both give "Last Unit Value".
  tick.Set(TickStep::MasterCaption, [&window, &masterfileEntries] {
    window.Label19.SetText(masterfileEntries.masterStepCount == 1 ? "Start Unit Value"
                                                                  : "Last Unit Value");
  });
  tick.Set(TickStep::StepSeconds, [&timing] { timing.ShowStepSeconds(); });
  tick.Set(TickStep::LogTimeSeconds, [&timing] { timing.ShowLogTimeSeconds(); });
  tick.Set(TickStep::FieldColours, [&logger] { logger.ApplyModeColours(); });
  tick.Set(TickStep::StartReached, [&logger] { logger.StartReached(); });
  // The switch is captured by reference, so the caption follows the logger's state at the moment
  // the step runs, not at construction.
  tick.Set(TickStep::ExitCaption, [&window, &loggerSwitch] {
    window.Command3D1.SetText(loggerSwitch.loggerRunning ? "___" : "Exit");
  });
  tick.Set(TickStep::ScanInputs, [&scan] { scan.Run(); });
  // The guards see the values the tick has just scaled, before anything acts on them.
  tick.Set(TickStep::ComputeUnitValues, [&grid, &limits] {
    grid.ComputeUnitValues();
    limits.CheckGuards();
  });
  tick.Set(TickStep::RefreshChannelDisplay, [&grid] { grid.RefreshChannelDisplay(); });
  tick.Set(TickStep::UpdateHysteresis, [&control] { control.UpdateHysteresis(); });
  tick.Set(TickStep::UpdateDaOffset, [&control] { control.UpdateDaOffset(); });
  tick.Set(TickStep::LoggerTick, [&logger] { logger.LoggerTick(); });
  tick.Set(TickStep::ApplyControlLaw, [&control] { control.ApplyControlLaw(); });
  tick.Set(TickStep::WriteDaOutput, [&output] { output.WriteAgain(); });
}

}  // namespace windows
