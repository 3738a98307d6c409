#include "windows/OutputBlock.h"

#include <cmath>

#include "core/NumberText.h"
#include "windows/Layout.h"

namespace windows {

OutputBlock::OutputBlock(Tavlor1& window, acquisition::DaOutput& da,
                         const acquisition::CardModel& card, const channels::GlobalState& global,
                         const channels::ControlState& control, DigitWindow& digits)
    : window_(window), da_(da), card_(card), global_(global), control_(control), digits_(digits) {
  da_.onWritten = [this](double volts) {
    window_.Label46.SetText(acquisition::DaDisplayText(volts, global_.digits));
  };
  connections_.push_back(window_.Label46.onClick.Connect([this] { digits_.FollowOutput(); }));
  connections_.push_back(window_.Label46.onChange.Connect(
      [this] { digits_.OutputChanged(core::Cut(window_.Label46.Text(), global_.digits)); }));
  connections_.push_back(window_.Text7.onChange.Connect([this] { ManualEntry(); }));
}

void OutputBlock::ManualEntry() {
  if (reverting_) return;
  forms::TextBox& field = window_.Text7;
  const std::string current = core::NumberText(da_.daVolts[da_.daChannel]);
  if (control_.linkOn == 1) {
    // Locked: the output as the D/A display shows it.
    field.SetBackColor(color::kGrey);
    field.SetText(acquisition::DaDisplayText(da_.daVolts[da_.daChannel], global_.digits));
    return;
  }
  field.SetBackColor(color::kWhite);
  std::optional<double> volts = core::ReadNumber(field.Text());
  if (!volts) {
    reverting_ = true;
    field.SetText(current);
    reverting_ = false;
    return;
  }
  // The field works with the resolution of the selected card type.
  const acquisition::CardProfile* profile = acquisition::FindCardProfile(card_.cardType);
  const double top = 10.0 - 10.0 / std::ldexp(1.0, profile ? profile->resolution : 12);
  // A repaired text runs this handler again, which writes the repaired value.
  if (*volts > top)
    field.SetText(core::ValueText(top, 8));
  else if (*volts < 0)
    field.SetText("0.00");
  // The text as it stands now, after any repair.
  da_.SetOutput(da_.daChannel, core::ReadNumber(field.Text()).value_or(0));
}

void OutputBlock::Start() {
  da_.daChannel = 0;
  da_.SetOutput(0, 0);
}

void OutputBlock::ZeroOutputs() {
  for (int channel : {0, 1}) da_.SetOutput(channel, 0);
}

}  // namespace windows
