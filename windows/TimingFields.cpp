// The sampling period, the Masterfile step time with its unit, and the steps in a log time.
// Each field repairs its own text; the repaired text runs the field's rules again, so a
// handler stops where it repairs.

#include <cmath>

#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/Program.h"

namespace windows {

namespace {

using core::NumberText;
using core::ReadNumber;

}  // namespace

void Program::BindTimingFields() {
  forms::TextBox& sampleRate = tavlor1.Text63;
  sampleRate.onChange = [this, &sampleRate] {
    forms::Timer& timer = tavlor1.Timer1;
    std::optional<double> seconds = ReadNumber(sampleRate.Text());
    if (!seconds) {
      sampleRate.SetText(NumberText(timer.Interval() / 1000.0));
      return;
    }
    if (global.loggerRunning) {
      // The step time is compared as it stands, without its unit factor.
      if (*seconds > timing.stepTimeNumber / 2) {
        sampleRate.SetText(NumberText(timing.stepTimeNumber / 2));
        return;
      }
    } else if (core::LeadingNumber(tavlor1.Text4.Text()) < 2 * *seconds) {
      // The whole-number minimum the step time field itself keeps, so that it settles there.
      tavlor1.Text4.SetText(NumberText(std::ceil(2 * *seconds)));
    }
    if (*seconds < channels::kMinSampleRate) {
      sampleRate.SetText("0.2");
      return;
    }
    if (*seconds > channels::kMaxSampleRate) {
      sampleRate.SetText("11");
      return;
    }
    timer.SetInterval(static_cast<int>(std::llround(*seconds * 1000)));
  };

  forms::TextBox& stepTime = tavlor1.Text4;
  stepTime.onChange = [this, &stepTime] {
    if (tavlor1.List1.Count() > 0) {
      stepTime.SetBackColor(color::kGrey);
      stepTime.SetText(NumberText(timing.stepTimeNumber));
      return;
    }
    stepTime.SetBackColor(color::kWhite);
    std::optional<double> number = ReadNumber(stepTime.Text());
    if (!number) return;  // left as typed until it reads as a number
    // At least twice the sampling period, as a whole number, so that the field settles
    // also for periods whose double is not whole.
    const double minimum = channels::MinimumStepTime(tavlor1.Timer1.Interval());
    if (*number < 2 * tavlor1.Timer1.Interval() / 1000.0) {
      stepTime.SetText(NumberText(minimum));
      return;
    }
    const double whole = std::floor(*number);
    if (NumberText(whole) != stepTime.Text()) {
      stepTime.SetText(NumberText(whole));
      return;
    }
    timing.stepTimeNumber = whole;
    timing.stepSeconds = whole * timing.Unit().factor;
    timing.logTimeSeconds = timing.stepSeconds * timing.stepsPerLogtime;
    tavlor1.Label52.SetText(NumberText(timing.stepSeconds));
    tavlor1.Label147.SetText(NumberText(timing.logTimeSeconds));
  };

  tavlor1.Label44.onClick = [this] {
    if (tavlor1.List1.Count() > 0) {
      tavlor1.Label44.SetBackColor(color::kGrey);
      return;
    }
    tavlor1.Label44.SetBackColor(color::kLightYellow);
    timing.NextStepUnit();
    tavlor1.Label44.SetText(timing.Unit().caption);  // the factor counts from the next tick
  };

  forms::TextBox& steps = tavlor1.Text64;
  steps.onChange = [this, &steps] {
    std::optional<double> number = ReadNumber(steps.Text());
    // The tick reads this field: a text that is no number gets the stored count back.
    if (!number) {
      steps.SetText(NumberText(timing.stepsPerLogtime));
      return;
    }
    if (tavlor1.List1.Count() > 0 || !(timing.stepSeconds > 0)) {
      steps.SetBackColor(color::kGrey);
      return;
    }
    steps.SetBackColor(color::kWhite);
    const double whole = std::floor(*number);
    if (NumberText(whole) != steps.Text()) {
      steps.SetText(NumberText(whole));
      return;
    }
    if (whole < 2) {
      steps.SetText("2 ");
      return;
    }
    timing.stepsPerLogtime = whole;
    timing.logTimeSeconds = timing.stepTimeNumber * timing.Unit().factor * timing.stepsPerLogtime;
    tavlor1.Label147.SetText(NumberText(timing.logTimeSeconds));
  };
}

void Program::ShowStepSeconds() {
  timing.stepSeconds = timing.stepTimeNumber * timing.Unit().factor;
  tavlor1.Label52.SetText(NumberText(timing.stepSeconds));
}

void Program::ShowLogTimeSeconds() {
  timing.logTimeSeconds = core::LeadingNumber(tavlor1.Text64.Text()) * timing.stepSeconds;
  tavlor1.Label147.SetText(NumberText(timing.logTimeSeconds));
}

void Program::StartTiming() {
  timing = {};
  tavlor1.Text64.SetText("2");
  tavlor1.Timer1.SetInterval(1000);
  tavlor1.Text63.SetText("1");
  tavlor1.Text4.SetText("2");
  tavlor1.Label44.SetText(timing.Unit().caption);
  tavlor1.Timer1.SetEnabled(true);
}

}  // namespace windows
