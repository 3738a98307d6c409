#pragma once
// The start-up sequence: the busy pointer, every start value in its order (each field's rules
// run on the text written, so they see the values set so far), the output at 0 V, the main
// window shown.

#include "channels/GlobalState.h"
#include "forms/Dialogs.h"
#include "windows/CardWindow.h"
#include "windows/ChannelGrid.h"
#include "windows/ControlBlock.h"
#include "windows/DigitsField.h"
#include "windows/OutputBlock.h"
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
  };
  StartUp(forms::Dialogs& dialogs, Tavlor1& window, channels::GlobalState& global, Areas areas)
      : dialogs_(dialogs), window_(window), global_(global), areas_(areas) {}

  void Run();

 private:
  forms::Dialogs& dialogs_;
  Tavlor1& window_;
  channels::GlobalState& global_;
  Areas areas_;
};

}  // namespace windows
