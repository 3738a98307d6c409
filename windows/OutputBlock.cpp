/*
 * Joins the manual output field Text7 and the voltage display Label46 to the output stage. A typed
 * text goes through the manual entry rule, the view shows what the rule returns, and only a value
 * marked for storing is written to the stage. Moves and DA writes come back as events that refresh
 * the field and the display.
 */
#include "windows/OutputBlock.h"

#include "channels/FieldRules.h"
#include "core/NumberText.h"
#include "windows/AlarmTexts.h"

namespace windows {

OutputBlock::OutputBlock(Tavlor1& window, acquisition::DaOutput& da, channels::OutputStage& stage,
                         OutputView& view, const channels::ValueDigits& valueDigits,
                         const channels::ControlState& control, DigitWindow& digits, HelpLine& help)
    : window_(window),
      da_(da),
      stage_(stage),
      view_(view),
      valueDigits_(valueDigits),
      control_(control),
      digits_(digits),
      help_(help) {
  connections_.push_back(stage_.onOutputMoved.Connect([this] { view_.ShowOutputInField(); }));
  connections_.push_back(da_.onWritten.Connect([this](double volts) { view_.ShowWritten(volts); }));
  connections_.push_back(window_.Label46.ConnectAction([this] { digits_.FollowOutput(); }));
  connections_.push_back(window_.Label46.onChange.Connect([this] {
    if (digits_.FollowsOutput())
      digits_.OutputChanged(core::Cut(window_.Label46.Text(), valueDigits_.digits));
  }));
  connections_.push_back(window_.Text7.onChange.Connect([this] { ManualEntry(); }));
}

void OutputBlock::ManualEntry() {
  // Texts the view puts into Text7 itself must not run as entries, or showing the output would
  // write it again.
  if (view_.Showing()) return;
  channels::FieldResult result = channels::ManualOutputEntryWithin(
      window_.Text7.Text(), control_, stage_.Volts(), valueDigits_.digits, stage_.ManualCeiling());
  view_.ShowManualResult(result);
  if (!result.store) return;
  stage_.WriteManual(*result.store);
  // A positive entry while the output is forced off is explained on the help line and the field
  // returns to the stage's voltage; an entry of 0 passes without a message.
  if (stage_.Facts().forcedOff && *result.store > 0) {
    help_.Show(std::string(kOutputHeldOffText));
    view_.ShowOutputInField();
  }
}

void OutputBlock::Start() {
  // The channel is set first so that the zero goes to output 0.
  da_.daChannel = 0;
  stage_.Zero();
}

void OutputBlock::ZeroOutputs() { stage_.ZeroAll(); }

}  // namespace windows
