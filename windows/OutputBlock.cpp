#include "windows/OutputBlock.h"

#include "channels/FieldRules.h"
#include "core/NumberText.h"
#include "windows/AlarmTexts.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

namespace windows {

OutputBlock::OutputBlock(Tavlor1& window, acquisition::DaOutput& da, channels::OutputStage& stage,
                         const channels::GlobalState& global, const channels::ControlState& control,
                         DigitWindow& digits, HelpLine& help)
    : window_(window),
      da_(da),
      stage_(stage),
      global_(global),
      control_(control),
      digits_(digits),
      help_(help) {
  da_.onWritten = [this](double volts) {
    window_.Label46.SetText(acquisition::DaDisplayText(volts, global_.digits));
  };
  stage_.onOutputMoved = [this] { ShowOutputInField(); };
  connections_.push_back(window_.Label46.onClick.Connect([this] { digits_.FollowOutput(); }));
  connections_.push_back(window_.Label46.onChange.Connect(
      [this] { digits_.OutputChanged(core::Cut(window_.Label46.Text(), global_.digits)); }));
  connections_.push_back(window_.Text7.onChange.Connect([this] { ManualEntry(); }));
}

void OutputBlock::ManualEntry() {
  if (reverting_) return;
  forms::TextBox& field = window_.Text7;
  channels::FieldResult result = channels::ManualOutputEntryWithin(
      field.Text(), control_, stage_.Volts(), global_.digits, stage_.ManualCeiling());
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  if (result.show) {
    // A text shown without a value is the output put back, no new entry.
    reverting_ = !result.store;
    field.SetText(*result.show);
    reverting_ = false;
  }
  if (!result.store) return;
  stage_.WriteManual(*result.store);
  if (stage_.Facts().forcedOff && *result.store > 0) {
    help_.Show(std::string(kOutputHeldOffText));
    ShowOutputInField();
  }
}

void OutputBlock::ShowOutputInField() {
  if (control_.linkOn == 1) return;  // the law's tick shows it
  forms::TextBox& field = window_.Text7;
  const double volts = stage_.Volts();
  if (core::ReadNumber(field.Text()) == volts) return;
  reverting_ = true;
  field.SetText(acquisition::DaDisplayText(volts, global_.digits));
  reverting_ = false;
}

void OutputBlock::Start() {
  da_.daChannel = 0;
  stage_.Zero();
}

void OutputBlock::ZeroOutputs() { stage_.ZeroAll(); }

}  // namespace windows
