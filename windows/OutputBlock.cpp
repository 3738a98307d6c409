/*
 * Carries voltages between the main window and the DA output. Text7 entries are judged by
 * ManualOutputEntry and, when accepted, written through SetOutput. The display takes its value
 * from onWritten, so it follows what was written and not what was typed, and its own change is
 * passed on to the digit window.
 */
#include "windows/OutputBlock.h"

#include "channels/FieldRules.h"
#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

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
  // The field works with the resolution of the selected card type.
  const acquisition::CardProfile* profile = acquisition::FindCardProfile(card_.cardType);
  // A card type without a profile is handled with a resolution of 12.
  channels::FieldResult result =
      channels::ManualOutputEntry(field.Text(), control_, da_.daVolts[da_.daChannel],
                                  global_.digits, profile ? profile->resolution : 12);
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  // SetText raises onChange and so calls ManualEntry again from inside itself. With the flag set
  // that inner call returns at once; without it, the restored text would be judged as an
  // operator's entry.
  if (result.show) {
    // A text shown without a value is the output put back, no new entry.
    reverting_ = !result.store;
    field.SetText(*result.show);
    reverting_ = false;
  }
  if (result.store) da_.SetOutput(da_.daChannel, *result.store);
}

void OutputBlock::Start() {
  da_.daChannel = 0;
  da_.SetOutput(0, 0);
}

void OutputBlock::ZeroOutputs() {
  // This writes directly and skips the entry rule, so a locked output field cannot prevent the
  // zeroing.
  for (int channel : {0, 1}) da_.SetOutput(channel, 0);
}

}  // namespace windows
