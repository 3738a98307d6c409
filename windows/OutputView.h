#pragma once
// The one presenter of the output on the main window: the manual output field Text7, the D/A
// value Label46 and the link label Label54. Every area that changes what they show asks it, so
// their texts and colours have one home; the event's batch sends each once.

#include <string>
#include <string_view>

#include "channels/FieldRules.h"
#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "forms/Form.h"
#include "windows/Tavlor1.h"

namespace windows {

struct LinkLook {
  std::string_view text;
  forms::Color colour;
  bool operator==(const LinkLook&) const = default;
};
// The link label: "On" on grey while the logger holds the link on, else "ON" or "OFF" on white.
LinkLook LinkLookOf(bool linkOn, bool loggerRunning);

class OutputView {
 public:
  OutputView(Tavlor1& window, const channels::OutputStage& stage,
             const channels::ControlState& control, const channels::ValueDigits& valueDigits,
             const channels::LoggerSwitch& loggerSwitch)
      : window_(window),
        stage_(stage),
        control_(control),
        valueDigits_(valueDigits),
        loggerSwitch_(loggerSwitch) {}

  // Label46: the voltage just written.
  void ShowWritten(double volts);
  // Label46's background: grey while locked, lavender while the Masterfile waits for its start.
  void ShowOutputColour(forms::Color colour);

  // Label54 as the link stands now.
  void ShowLink();
  // The logger stopped: the label is open again and keeps its caption until the next click.
  void ReleaseLink();

  // Text7 open or locked.
  void ShowFieldLock(bool locked);
  // The manual rule's result: its lock and its text. Returns whether the text shown is an entry
  // of its own (a limit written back) rather than the output put back.
  void ShowManualResult(const channels::FieldResult& result);
  // While the law drives the output the field is grey and shows what the card gets.
  void ShowLawOutput();
  // With the link off the field shows the output after a write it did not make.
  void ShowOutputInField();
  // Whether the field's text changes now come from this presenter, not from the operator.
  bool Showing() const { return showing_; }

 private:
  void ShowFieldText(const std::string& text, bool anEntry);

  Tavlor1& window_;
  const channels::OutputStage& stage_;
  const channels::ControlState& control_;
  const channels::ValueDigits& valueDigits_;
  const channels::LoggerSwitch& loggerSwitch_;
  bool showing_ = false;
};

}  // namespace windows
