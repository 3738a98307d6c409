#pragma once
// The output block of the main window: the manual output field and the DA value display, on
// the output stage.

#include <vector>

#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "core/Event.h"
#include "windows/DigitWindow.h"
#include "windows/HelpLine.h"
#include "windows/OutputView.h"
#include "windows/Tavlor1.h"

namespace windows {

class OutputBlock {
 public:
  OutputBlock(Tavlor1& window, acquisition::DaOutput& da, channels::OutputStage& stage,
              OutputView& view, const channels::ValueDigits& valueDigits,
              const channels::ControlState& control, DigitWindow& digits, HelpLine& help);

  OutputBlock(const OutputBlock&) = delete;
  OutputBlock& operator=(const OutputBlock&) = delete;

  // The start value: 0 V on the output in use, written once.
  void Start();
  // Both DA outputs to 0 V, as on every way out of the program.
  void ZeroOutputs();

 private:
  void ManualEntry();

  Tavlor1& window_;
  acquisition::DaOutput& da_;
  channels::OutputStage& stage_;
  OutputView& view_;
  const channels::ValueDigits& valueDigits_;
  // While the link is on the law drives the output; off, the operator can always set it.
  const channels::ControlState& control_;
  DigitWindow& digits_;
  HelpLine& help_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
