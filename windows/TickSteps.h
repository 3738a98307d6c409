#pragma once
// The sampling tick of the main window: Timer1 runs the fixed order of steps, each taken from
// the area it belongs to.

#include "acquisition/SamplingTick.h"
#include "channels/GlobalState.h"
#include "channels/InputScan.h"
#include "channels/OutputStage.h"
#include "core/Event.h"
#include "windows/ChannelGrid.h"
#include "windows/ControlBlock.h"
#include "windows/LoggerControl.h"
#include "windows/PlantLimits.h"
#include "windows/Tavlor1.h"
#include "windows/TimingFields.h"

namespace windows {

class TickSteps {
 public:
  TickSteps(acquisition::SamplingTick& tick, Tavlor1& window,
            const channels::MasterfileEntries& masterfileEntries,
            const channels::LoggerSwitch& loggerSwitch, channels::InputScan& scan,
            channels::OutputStage& output, TimingFields& timing, ChannelGrid& grid,
            ControlBlock& control, LoggerControl& logger, PlantLimits& limits);

 private:
  core::Connection timer_;
};

}  // namespace windows
