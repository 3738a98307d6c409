/*
 * Draws the output's state on the main window from the stage, the control state and the logger
 * switch, keeping none of these values itself. Its only state of its own is a flag that is up
 * while it rewrites Text7, which lets the field's change handler tell a displayed value from an
 * operator's entry.
 */
#include "windows/OutputView.h"

#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

namespace windows {

LinkLook LinkLookOf(bool linkOn, bool loggerRunning) {
  if (loggerRunning) return {kLinkOnText, LockColour(true)};
  return {linkOn ? "ON" : "OFF", LockColour(false)};
}

void OutputView::ShowWritten(double volts) {
  window_.Label46.SetText(acquisition::DaDisplayText(volts, valueDigits_.digits));
}

void OutputView::ShowOutputColour(forms::Color colour) { window_.Label46.SetBackColor(colour); }

void OutputView::ShowLink() {
  // An alarm holds the link off, also while the logger runs.
  const bool heldOff = stage_.StandingAlarm() && !control_.linkOn;
  // With the logger running, an alarm standing and the link off, the label reads "OFF" in the open
  // colour; without the alarm it would have the logger's locked look.
  const LinkLook look = LinkLookOf(control_.linkOn, loggerSwitch_.loggerRunning && !heldOff);
  window_.Label54.SetText(std::string(look.text));
  window_.Label54.SetBackColor(look.colour);
}

void OutputView::ReleaseLink() { window_.Label54.SetBackColor(LockColour(false)); }

void OutputView::ShowFieldLock(bool locked) { window_.Text7.SetBackColor(LockColour(locked)); }

void OutputView::ShowManualResult(const channels::FieldResult& result) {
  if (result.locked) ShowFieldLock(*result.locked);
  // A text shown without a value is the output put back, no new entry.
  if (result.show) ShowFieldText(*result.show, result.store.has_value());
}

void OutputView::ShowLawOutput() {
  ShowFieldLock(true);
  ShowFieldText(acquisition::DaDisplayText(stage_.Volts(), valueDigits_.digits), false);
}

void OutputView::ShowOutputInField() {
  if (control_.linkOn) return;  // the law's tick shows it
  const double volts = stage_.Volts();
  // Compared as numbers, so a typed "2.50" stays as it is while the output is 2.5 V.
  if (core::ReadNumber(window_.Text7.Text()) == volts) return;
  ShowFieldText(acquisition::DaDisplayText(volts, valueDigits_.digits), false);
}

void OutputView::ShowFieldText(const std::string& text, bool anEntry) {
  // The former value is restored rather than false, so a nested call cannot lower the flag while
  // an outer one still needs it.
  const bool before = showing_;
  // An entry leaves the flag down, so the change handler treats the new text like typed input.
  showing_ = !anEntry;
  window_.Text7.SetText(text);
  showing_ = before;
}

}  // namespace windows
