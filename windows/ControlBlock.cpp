/*
 * Runs the control fields and switches of the main window and applies the control law to the
 * output. Entries pass through the field rules into the shared control state, which
 * ApplyControlLaw reads together with channel 0's unit text and scaling. The law's result goes to
 * the output stage, and the view then shows what was written. Channel 0's unit text has to be
 * computed beforehand, or the law works on the previous reading.
 */
#include "windows/ControlBlock.h"

#include "core/NumberText.h"
#include "windows/AlarmTexts.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

namespace windows {

namespace {

using core::NumberText;

}  // namespace

ControlBlock::ControlBlock(Tavlor1& window, channels::ControlState& control,
                           const channels::LoggerSwitch& loggerSwitch,
                           const channels::ChannelTable& table, channels::OutputStage& stage,
                           OutputView& view, HelpLine& help)
    : window_(window),
      control_(control),
      loggerSwitch_(loggerSwitch),
      table_(table),
      stage_(stage),
      view_(view),
      help_(help) {
  // The hysteresis is taken when its field is left, so a half-typed number has no effect; the
  // offset and setpoint rules below run on every change.
  connections_.push_back(window_.Text5.onLeave.Connect([this] { UpdateHysteresis(); }));
  connections_.push_back(window_.Text9.onChange.Connect([this] { UpdateDaOffset(); }));
  connections_.push_back(window_.Text8.onChange.Connect([this] { SetpointEntry(); }));
  connections_.push_back(window_.Label137.ConnectAction([this] {
    channels::ClickDirection(control_);
    window_.Label137.SetText(control_.invertMode ? "Invert" : "Normal");
  }));
  connections_.push_back(window_.Label142.ConnectAction([this] {
    channels::ClickOffsetMode(control_);
    window_.Label142.SetText(control_.autoOffset ? "Auto Offset" : "Manual");
  }));
  connections_.push_back(window_.Label54.ConnectAction([this] { ClickLink(); }));
  connections_.push_back(window_.Label64.onClick.Connect([this] {
    if (control_.gainManual) window_.Label64.SetText("Manual");
  }));
}

void ControlBlock::ClickLink() {
  channels::ClickLink(control_, loggerSwitch_.loggerRunning);
  // While an alarm stands the link stays off; the click that would have switched it on is
  // counted as the one that switched it off.
  if (control_.linkOn && !stage_.LinkAllowed()) {
    // ClickLink has already switched the link on in the control state, so it is taken back here
    // before the view shows it.
    stage_.SwitchLinkOff();
    help_.Show(std::string(kLinkRefusedText));
  }
  view_.ShowLink();
}

void ControlBlock::Apply(forms::TextBox& field, const channels::FieldResult& result) {
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  if (result.show) field.SetText(*result.show);  // runs the field's rule again on the shown text
}

void ControlBlock::UpdateHysteresis() {
  channels::FieldResult result = channels::HysteresisEntry(window_.Text5.Text(), control_);
  Apply(window_.Text5, result);
  // A refused entry leaves both the hysteresis and the gain shown for it unchanged.
  if (!result.store) return;
  control_.hysteresis = *result.store;
  window_.Label151.SetText(NumberText(channels::GainDisplay(control_.hysteresis)));
}

void ControlBlock::UpdateDaOffset() {
  channels::FieldResult result =
      channels::DaOffsetEntry(window_.Text9.Text(), control_, stage_.Profile().maxVoltage);
  // Stored before Apply, because Apply may set the field's text and so run this handler again. The
  // value taken from the shown text is then the one that stays.
  if (result.store) control_.daOffset = *result.store;
  Apply(window_.Text9, result);
}

void ControlBlock::ApplyControlLaw() {
  // With the link off nothing is written to the output: it keeps its value, and the manual field
  // is unlocked for the operator.
  if (!control_.linkOn) {
    view_.ShowFieldLock(false);
    return;
  }
  const channels::Channel& channel0 = table_.channels[0];
  // The law works on the number in channel 0's unit text, as the setpoint rule does, and the stage
  // supplies the ceiling for the result.
  stage_.WriteLaw(channels::ComputeControlOutput(control_, channel0.unitText.Number(),
                                                 channel0.scaleMultiplicator, stage_.LawCeiling()));
  // Locked while the law drives the output: the manual field shows what the card gets, as the
  // D/A display does.
  view_.ShowLawOutput();
}

void ControlBlock::SetpointEntry() {
  const channels::Channel& channel0 = table_.channels[0];
  channels::FieldResult result = channels::SetpointEntry(
      window_.Text8.Text(), control_, channel0.unitText.Number(), channel0.scaleMultiplicator);
  Apply(window_.Text8, result);
  // Stored after Apply, the reverse of the D/A offset: if Apply sets the text and this handler
  // runs again, the value from the outer call is written last and stays.
  if (result.store) control_.masterSetpoint = *result.store;
}

void ControlBlock::Start() {
  // The state is reset first because the gain label is worked out from its hysteresis. Setting
  // Text5 does not run its rule, which waits for the field to be left, so the label has to be set
  // here.
  control_ = {};
  window_.Text5.SetText("5");
  window_.Label151.SetText(NumberText(channels::GainDisplay(control_.hysteresis)));
}

}  // namespace windows
