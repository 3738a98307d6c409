#pragma once
// The output settings of the main window: hysteresis and gain, offset, direction, the link
// between input 0 and output 0, the setpoint, and the control law that ties them together.

#include <vector>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/FieldRules.h"
#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "core/Event.h"
#include "windows/HelpLine.h"
#include "windows/OutputView.h"
#include "windows/Tavlor1.h"

namespace windows {

class ControlBlock {
 public:
  ControlBlock(Tavlor1& window, channels::ControlState& control,
               const channels::LoggerSwitch& loggerSwitch, const channels::ChannelTable& table,
               channels::OutputStage& stage, OutputView& view, HelpLine& help);

  // The start values of the control state and its fields.
  void Start();
  // The tick's steps.
  void UpdateHysteresis();
  void UpdateDaOffset();
  void ApplyControlLaw();

 private:
  // The rule's lock as the field's colour, then its text.
  void Apply(forms::TextBox& field, const channels::FieldResult& result);
  void SetpointEntry();
  void ClickLink();

  Tavlor1& window_;
  channels::ControlState& control_;
  const channels::LoggerSwitch& loggerSwitch_;
  const channels::ChannelTable& table_;
  channels::OutputStage& stage_;
  OutputView& view_;
  HelpLine& help_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
