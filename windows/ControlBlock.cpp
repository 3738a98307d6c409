#include "windows/ControlBlock.h"

#include <cmath>

#include "core/NumberText.h"
#include "windows/Layout.h"

namespace windows {

namespace {

using core::NumberText;
using core::ReadNumber;

}  // namespace

ControlBlock::ControlBlock(Tavlor1& window, channels::ControlState& control,
                           const channels::GlobalState& global, const channels::ChannelTable& table,
                           acquisition::DaOutput& da, const acquisition::CardModel& card)
    : window_(window), control_(control), global_(global), table_(table), da_(da), card_(card) {
  connections_.push_back(window_.Text5.onLeave.Connect([this] { UpdateHysteresis(); }));
  connections_.push_back(window_.Text9.onChange.Connect([this] { UpdateDaOffset(); }));
  connections_.push_back(window_.Text8.onChange.Connect([this] { SetpointEntry(); }));
  connections_.push_back(window_.Label137.onClick.Connect([this] {
    channels::ClickDirection(control_);
    window_.Label137.SetText(control_.invertMode == 1 ? "Invert" : "Normal");
  }));
  connections_.push_back(window_.Label142.onClick.Connect([this] {
    channels::ClickOffsetMode(control_);
    window_.Label142.SetText(control_.autoOffset ? "Auto Offset" : "Manual");
  }));
  connections_.push_back(window_.Label54.onClick.Connect([this] {
    channels::ClickLink(control_, global_.loggerRunning);
    ShowLink();
  }));
  connections_.push_back(window_.Label64.onClick.Connect([this] {
    if (control_.gainManual == 1) window_.Label64.SetText("Manual");
  }));
  connections_.push_back(window_.Label135.onClick.Connect([] {}));  // the law is linear only
}

double ControlBlock::MaxVoltage() const { return core::LeadingNumber(card_.profile.maxIoVoltage); }

void ControlBlock::UpdateHysteresis() {
  forms::TextBox& field = window_.Text5;
  if (control_.gainManual != 1) {
    field.SetBackColor(color::kGrey);
    field.SetText(NumberText(control_.hysteresis));
    return;
  }
  field.SetBackColor(color::kWhite);
  std::optional<double> value = ReadNumber(field.Text());
  if (!value) {
    field.SetText(NumberText(control_.hysteresis));
    return;
  }
  if (*value > 100)
    field.SetText("100");
  else if (*value < 0.01)
    field.SetText("0.01");
  control_.hysteresis = ReadNumber(field.Text()).value_or(control_.hysteresis);
  window_.Label151.SetText(NumberText(channels::GainDisplay(control_.hysteresis)));
}

void ControlBlock::UpdateDaOffset() {
  forms::TextBox& field = window_.Text9;
  if (!control_.autoOffset) {
    field.SetBackColor(color::kWhite);
    // An offset too large for a number counts as none, like a text that is no number.
    const double offset = core::LeadingNumber(field.Text());
    control_.daOffset = std::isfinite(offset) ? offset : 0;
    return;
  }
  field.SetBackColor(color::kGrey);
  control_.daOffset = channels::AutoDaOffset(control_.hysteresis, MaxVoltage());
  field.SetText(NumberText(control_.daOffset));
}

void ControlBlock::ApplyControlLaw() {
  if (control_.linkOn != 1) {
    window_.Text7.SetBackColor(color::kWhite);
    return;
  }
  const channels::Channel& channel0 = table_.channels[0];
  da_.SetOutput(0, channels::ComputeControlOutput(control_, channel0.unitText.Number(),
                                                  channel0.scaleMultiplicator, MaxVoltage()));
  // Locked while the law drives the output: the manual field shows what the card gets, as the
  // D/A display does.
  window_.Text7.SetBackColor(color::kGrey);
  window_.Text7.SetText(acquisition::DaDisplayText(da_.daVolts[0], global_.digits));
}

void ControlBlock::SetpointEntry() {
  forms::TextBox& setpoint = window_.Text8;
  std::optional<double> value = ReadNumber(setpoint.Text());
  const channels::Channel& channel0 = table_.channels[0];
  if (!value ||
      !channels::SetpointFits(*value, channel0.unitText.Number(), channel0.scaleMultiplicator)) {
    setpoint.SetText(NumberText(control_.masterSetpoint));
    return;
  }
  if (*value < 0) {
    setpoint.SetText("0");
    return;
  }
  control_.masterSetpoint = *value;
}

void ControlBlock::ShowLink() {
  if (global_.loggerRunning) {
    window_.Label54.SetText("On");
    window_.Label54.SetBackColor(color::kGrey);
  } else {
    window_.Label54.SetBackColor(color::kWhite);
    window_.Label54.SetText(control_.linkOn == 1 ? "ON" : "OFF");
  }
}

void ControlBlock::Start() {
  control_ = {};
  window_.Text5.SetText("5");
  window_.Label151.SetText(NumberText(channels::GainDisplay(control_.hysteresis)));
}

}  // namespace windows
