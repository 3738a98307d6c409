#include "windows/TimingFields.h"

#include <cmath>

#include "channels/FieldRules.h"
#include "core/NumberText.h"
#include "windows/Layout.h"

namespace windows {

namespace {

using core::NumberText;
using core::ReadNumber;

}  // namespace

TimingFields::TimingFields(Tavlor1& window, channels::TimingState& timing,
                           const channels::GlobalState& global,
                           const logging::ValueList& masterList)
    : window_(window), timing_(timing), global_(global), masterList_(masterList) {
  connections_.push_back(window_.Text63.onChange.Connect([this] { SampleRateEntry(); }));
  connections_.push_back(window_.Text4.onChange.Connect([this] { StepTimeEntry(); }));
  connections_.push_back(window_.Label44.onClick.Connect([this] { StepUnitClick(); }));
  connections_.push_back(window_.Text64.onChange.Connect([this] { StepsPerLogtimeEntry(); }));
}

void TimingFields::SetSampleRate(int milliseconds) {
  timing_.sampleRateMilliseconds = milliseconds;
  window_.Timer1.SetInterval(milliseconds);
}

void TimingFields::SampleRateEntry() {
  forms::TextBox& field = window_.Text63;
  std::optional<double> seconds = ReadNumber(field.Text());
  if (!seconds || !std::isfinite(*seconds)) {
    field.SetText(NumberText(timing_.sampleRateMilliseconds / 1000.0));
    return;
  }
  if (global_.loggerRunning) {
    // The step time is compared as it stands, without its unit factor.
    if (*seconds > timing_.stepTimeNumber / 2) {
      field.SetText(NumberText(timing_.stepTimeNumber / 2));
      return;
    }
  } else if (core::LeadingNumber(window_.Text4.Text()) < 2 * *seconds) {
    // The whole-number minimum the step time field itself keeps, so that it settles there.
    window_.Text4.SetText(NumberText(std::ceil(2 * *seconds)));
  }
  if (*seconds < channels::kMinSampleRate) {
    field.SetText("0.2");
    return;
  }
  if (*seconds > channels::kMaxSampleRate) {
    field.SetText("11");
    return;
  }
  SetSampleRate(static_cast<int>(std::llround(*seconds * 1000)));
}

void TimingFields::StepTimeEntry() {
  forms::TextBox& field = window_.Text4;
  if (!masterList_.Empty()) {
    field.SetBackColor(color::kGrey);
    field.SetText(NumberText(timing_.stepTimeNumber));
    return;
  }
  field.SetBackColor(color::kWhite);
  std::optional<double> number = ReadNumber(field.Text());
  if (!number) return;  // left as typed until it reads as a number
  if (!channels::ScheduleFits(std::floor(*number), timing_.stepsPerLogtime)) {
    field.SetText(NumberText(timing_.stepTimeNumber));
    return;
  }
  // At least twice the sampling period, as a whole number, so that the field settles
  // also for periods whose double is not whole.
  if (*number < 2 * timing_.sampleRateMilliseconds / 1000.0) {
    field.SetText(NumberText(channels::MinimumStepTime(timing_.sampleRateMilliseconds)));
    return;
  }
  const double whole = std::floor(*number);
  if (NumberText(whole) != field.Text()) {
    field.SetText(NumberText(whole));
    return;
  }
  timing_.stepTimeNumber = whole;
  timing_.stepSeconds = whole * timing_.Unit().factor;
  timing_.logTimeSeconds = timing_.stepSeconds * timing_.stepsPerLogtime;
  window_.Label52.SetText(NumberText(timing_.stepSeconds));
  window_.Label147.SetText(NumberText(timing_.logTimeSeconds));
}

void TimingFields::StepUnitClick() {
  if (!masterList_.Empty()) {
    window_.Label44.SetBackColor(color::kGrey);
    return;
  }
  window_.Label44.SetBackColor(color::kLightYellow);
  timing_.NextStepUnit();
  window_.Label44.SetText(timing_.Unit().caption);  // the factor counts from the next tick
}

void TimingFields::StepsPerLogtimeEntry() {
  forms::TextBox& field = window_.Text64;
  channels::FieldResult result =
      channels::StepsPerLogtimeEntry(field.Text(), timing_, !masterList_.Empty());
  if (result.locked) field.SetBackColor(*result.locked ? color::kGrey : color::kWhite);
  if (result.show) field.SetText(*result.show);  // runs this rule again on the shown text
  if (!result.store) return;
  timing_.stepsPerLogtime = *result.store;
  timing_.logTimeSeconds = timing_.stepTimeNumber * timing_.Unit().factor * timing_.stepsPerLogtime;
  window_.Label147.SetText(NumberText(timing_.logTimeSeconds));
}

void TimingFields::ShowStepSeconds() {
  timing_.stepSeconds = timing_.stepTimeNumber * timing_.Unit().factor;
  window_.Label52.SetText(NumberText(timing_.stepSeconds));
}

void TimingFields::ShowLogTimeSeconds() {
  timing_.logTimeSeconds = core::LeadingNumber(window_.Text64.Text()) * timing_.stepSeconds;
  window_.Label147.SetText(NumberText(timing_.logTimeSeconds));
}

void TimingFields::StopTimer() { window_.Timer1.SetEnabled(false); }

void TimingFields::StartStepUnit() { timing_ = {}; }

void TimingFields::StartStepsPerLogtime() { window_.Text64.SetText("2"); }

void TimingFields::StartPeriod() {
  SetSampleRate(1000);
  window_.Text63.SetText("1");
  window_.Text4.SetText("2");
}

void TimingFields::EnableTimer() { window_.Timer1.SetEnabled(true); }

void TimingFields::EnsureStepUnit() {
  if (timing_.Unit().factor < 1) timing_.stepUnitCounter = 0;
  window_.Label44.SetText(timing_.Unit().caption);
}

}  // namespace windows
