/*
 * Turns edits of the timing fields into values in the shared TimingState and shows the derived
 * seconds in labels. A change event passes the text and current state to a rule in channels, and
 * the handler applies whichever optional parts of the result are set. Handlers also run when code
 * sets a field's text, and the start-up methods rely on this. The tick's steps recompute the
 * derived values and refresh the same labels.
 */
#include "windows/TimingFields.h"

#include "channels/FieldRules.h"
#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

namespace windows {

namespace {

using core::NumberText;

}  // namespace

TimingFields::TimingFields(Tavlor1& window, channels::TimingState& timing,
                           const channels::LoggerSwitch& loggerSwitch,
                           const logging::ValueList& masterList)
    : window_(window), timing_(timing), loggerSwitch_(loggerSwitch), masterList_(masterList) {
  connections_.push_back(window_.Text63.onChange.Connect([this] { SampleRateEntry(); }));
  connections_.push_back(window_.Text4.onChange.Connect([this] { StepTimeEntry(); }));
  connections_.push_back(window_.Label44.ConnectAction([this] { StepUnitClick(); }));
  connections_.push_back(window_.Text64.onChange.Connect([this] { StepsPerLogtimeEntry(); }));
}

// The stored period and the timer's interval must change together, so period changes go through
// here. Both are in milliseconds: 1000 matches the "1" that StartPeriod puts in Text63.
void TimingFields::SetSampleRate(int milliseconds) {
  timing_.sampleRateMilliseconds = milliseconds;
  window_.Timer1.SetInterval(milliseconds);
}

void TimingFields::SampleRateEntry() {
  forms::TextBox& field = window_.Text63;
  // The result is worked out before either field is touched; the nested handler runs started below
  // do not alter it.
  channels::FieldResult result = channels::SampleRateEntry(field.Text(), window_.Text4.Text(),
                                                           timing_, loggerSwitch_.loggerRunning);
  // The step time field runs its own rule first, on the period still in force.
  if (result.stepTimeFirst) window_.Text4.SetText(*result.stepTimeFirst);
  if (result.show) field.SetText(*result.show);  // runs this rule again on the shown text
  if (result.store) SetSampleRate(static_cast<int>(*result.store));
}

void TimingFields::StepTimeEntry() {
  forms::TextBox& field = window_.Text4;
  channels::FieldResult result =
      channels::StepTimeEntry(field.Text(), timing_, !masterList_.Empty());
  // An unset locked leaves the colour as it is; true and false both set one.
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  if (result.show) field.SetText(*result.show);  // runs this rule again on the shown text
  if (!result.timing) return;
  // This replaces the whole state with the copy in the result, which was made before the SetText
  // above ran the handler again. A rule that returned both show and timing would therefore
  // overwrite what the nested run stored.
  timing_ = *result.timing;
  window_.Label52.SetText(NumberText(timing_.stepSeconds));
  window_.Label147.SetText(NumberText(timing_.logTimeSeconds));
}

void TimingFields::StepUnitClick() {
  channels::FieldResult result = channels::StepUnitClick(timing_, !masterList_.Empty());
  if (result.locked) {
    window_.Label44.SetBackColor(*result.locked ? color::kGrey : color::kLightYellow);
  }
  if (result.timing) timing_ = *result.timing;
  // The factor counts from the next tick.
  if (result.show) window_.Label44.SetText(*result.show);
}

void TimingFields::StepsPerLogtimeEntry() {
  forms::TextBox& field = window_.Text64;
  channels::FieldResult result =
      channels::StepsPerLogtimeEntry(field.Text(), timing_, !masterList_.Empty());
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  if (result.show) field.SetText(*result.show);  // runs this rule again on the shown text
  if (!result.store) return;
  // The count must be stored before TakeLogTime, which works on timing_ itself; the label then
  // shows the new log time at once.
  timing_.stepsPerLogtime = *result.store;
  timing_.TakeLogTime();
  window_.Label147.SetText(NumberText(timing_.logTimeSeconds));
}

void TimingFields::ShowStepSeconds() {
  timing_.TakeStepSeconds();
  window_.Label52.SetText(NumberText(timing_.stepSeconds));
}

void TimingFields::ShowLogTimeSeconds() {
  timing_.TakeLogTime();
  window_.Label147.SetText(NumberText(timing_.logTimeSeconds));
}

void TimingFields::StopTimer() { window_.Timer1.SetEnabled(false); }

// Resets the entire TimingState, not just the unit. Called later in start-up, it would wipe the
// period and step count already stored while their fields still showed the old text.
void TimingFields::StartStepUnit() { timing_ = {}; }

// Only the text is set here; the stored count comes from StepsPerLogtimeEntry, which the change
// event runs.
void TimingFields::StartStepsPerLogtime() { window_.Text64.SetText("2"); }

void TimingFields::StartPeriod() {
  // Set directly first, so that the rules run by the two texts below already find a period of 1000
  // ms in timing_.
  SetSampleRate(1000);
  window_.Text63.SetText("1");
  window_.Text4.SetText("2");
}

void TimingFields::EnableTimer() { window_.Timer1.SetEnabled(true); }

void TimingFields::EnsureStepUnit() {
  // A factor below 1 sends the unit back to counter 0. Unit() is then asked again, so the caption
  // belongs to the corrected unit.
  if (timing_.Unit().factor < 1) timing_.stepUnitCounter = 0;
  window_.Label44.SetText(timing_.Unit().caption);
}

}  // namespace windows
