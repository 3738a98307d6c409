// The output settings of the main window: hysteresis and gain, offset, direction, the link
// between input 0 and output 0, the setpoint, and the control law that ties them together.

#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/Program.h"

namespace windows {

namespace {

using core::NumberText;
using core::ReadNumber;

constexpr const char* kGainModeHelp =
    "Input silnal in %  to give full DA_Output voltage change.  The sensitivity range is 1 (100%) "
    "to 10000 (.01%). This value can be changed manually at any time, in autoset mode the output "
    "device/converters has to give linear output.";

}  // namespace

double Program::MaxVoltage() const { return core::LeadingNumber(card.profile.maxIoVoltage); }

void Program::UpdateHysteresis() {
  forms::TextBox& field = tavlor1.Text5;
  if (control.gainManual != 1) {
    field.SetBackColor(color::kGrey);
    field.SetText(NumberText(control.hysteresis));
    return;
  }
  field.SetBackColor(color::kWhite);
  std::optional<double> value = ReadNumber(field.Text());
  if (!value) {
    field.SetText(NumberText(control.hysteresis));
    return;
  }
  if (*value > 100)
    field.SetText("100");
  else if (*value < 0.01)
    field.SetText("0.01");
  control.hysteresis = ReadNumber(field.Text()).value_or(control.hysteresis);
  tavlor1.Label151.SetText(NumberText(channels::GainDisplay(control.hysteresis)));
}

void Program::UpdateDaOffset() {
  forms::TextBox& field = tavlor1.Text9;
  if (!control.autoOffset) {
    field.SetBackColor(color::kWhite);
    control.daOffset = core::LeadingNumber(field.Text());
    return;
  }
  field.SetBackColor(color::kGrey);
  control.daOffset = channels::AutoDaOffset(control.hysteresis, MaxVoltage());
  field.SetText(NumberText(control.daOffset));
}

void Program::ApplyControlLaw() {
  if (control.linkOn != 1) {
    tavlor1.Text7.SetBackColor(color::kWhite);
    return;
  }
  // The manual field's own handler runs on this text, as for any new text.
  tavlor1.Text7.SetText("0.000");
  tavlor1.Text7.SetBackColor(color::kGrey);
  const double processValue = channelTable.channels[0].unitText.Number();
  da.daVolts[0] = channels::ComputeControlOutput(
      control, processValue, channelTable.channels[0].scaleMultiplicator, MaxVoltage());
  da.WriteDaOutput(0);
}

void Program::BindControlLaw() {
  tavlor1.Text5.onLeave = [this] { UpdateHysteresis(); };
  tavlor1.Text9.onChange = [this] { UpdateDaOffset(); };

  forms::TextBox& setpoint = tavlor1.Text8;
  setpoint.onChange = [this, &setpoint] {
    std::optional<double> value = ReadNumber(setpoint.Text());
    if (!value) {
      setpoint.SetText(NumberText(control.masterSetpoint));
      return;
    }
    if (*value < 0) {
      setpoint.SetText("0");
      return;
    }
    control.masterSetpoint = *value;
  };

  tavlor1.Label137.onClick = [this] {
    channels::ClickDirection(control);
    tavlor1.Label137.SetText(control.invertMode == 1 ? "Invert" : "Normal");
  };
  tavlor1.Label142.onClick = [this] {
    channels::ClickOffsetMode(control);
    tavlor1.Label142.SetText(control.autoOffset ? "Auto Offset" : "Manual");
  };
  tavlor1.Label54.onClick = [this] {
    channels::ClickLink(control, global.loggerRunning);
    if (global.loggerRunning) {
      tavlor1.Label54.SetText("On");
      tavlor1.Label54.SetBackColor(color::kGrey);
    } else {
      tavlor1.Label54.SetBackColor(color::kWhite);
      tavlor1.Label54.SetText(control.linkOn == 1 ? "ON" : "OFF");
    }
  };
  tavlor1.Label64.onClick = [this] {
    ShowHelp(kGainModeHelp);
    if (control.gainManual == 1) tavlor1.Label64.SetText("Manual");
  };
  tavlor1.Label135.onClick = [] {};  // the law is linear only
}

void Program::StartControlLaw() {
  control = {};
  tavlor1.Text5.SetText("5");
  tavlor1.Label151.SetText(NumberText(channels::GainDisplay(control.hysteresis)));
}

}  // namespace windows
