#pragma once
// The output block of the main window: the manual output field and the DA value display.

#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "forms/Event.h"
#include "windows/DigitWindow.h"
#include "windows/Tavlor1.h"

namespace windows {

class OutputBlock {
 public:
  OutputBlock(Tavlor1& window, acquisition::DaOutput& da, const acquisition::CardModel& card,
              const channels::GlobalState& global, const channels::ControlState& control,
              DigitWindow& digits);

  // The start value: 0 V on the output in use, written once.
  void Start();
  // Both DA outputs to 0 V, as on every way out of the program.
  void ZeroOutputs();

 private:
  void ManualEntry();

  Tavlor1& window_;
  acquisition::DaOutput& da_;
  const acquisition::CardModel& card_;
  const channels::GlobalState& global_;
  // While the link is on the law drives the output; off, the operator can always set it.
  const channels::ControlState& control_;
  DigitWindow& digits_;
  bool reverting_ = false;  // putting the stored output back is no new entry
  std::vector<forms::Connection> connections_;
};

}  // namespace windows
