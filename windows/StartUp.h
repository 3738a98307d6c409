#pragma once
// The start-up sequence, with the sampling timer stopped until it is switched on in its place:
// the notice about the regional settings, the busy pointer, every start value in its order
// (each field's rules run on the text written, so they see the values set so far), the output
// at 0 V, the main window shown, the normal pointer.

#include "channels/GlobalState.h"
#include "core/Clock.h"
#include "forms/Dialogs.h"
#include "logging/LogSystem.h"
#include "windows/CardWindow.h"
#include "windows/ChannelGrid.h"
#include "windows/ControlBlock.h"
#include "windows/DigitsField.h"
#include "windows/LoggerControl.h"
#include "windows/MasterfileComposer.h"
#include "windows/OutputBlock.h"
#include "windows/PlantLimits.h"
#include "windows/ScaleWindow.h"
#include "windows/Tavlor1.h"
#include "windows/TimingFields.h"

namespace windows {

class StartUp {
 public:
  struct Areas {
    CardWindow& card;
    TimingFields& timing;
    ControlBlock& control;
    ChannelGrid& grid;
    ScaleWindow& scales;
    DigitsField& digits;
    OutputBlock& output;
    MasterfileComposer& composer;
    LoggerControl& logger;
    PlantLimits& limits;
    HelpLine& help;
  };
  StartUp(forms::Dialogs& dialogs, core::Clock& clock, Tavlor1& window,
          channels::GlobalState& global, logging::LogSystem& logs, Areas areas)
      : dialogs_(dialogs),
        clock_(clock),
        window_(window),
        global_(global),
        logs_(logs),
        areas_(areas) {}

  void Run();

 private:
  forms::Dialogs& dialogs_;
  core::Clock& clock_;
  Tavlor1& window_;
  channels::GlobalState& global_;
  logging::LogSystem& logs_;
  Areas areas_;
};

}  // namespace windows
