#include "channels/FieldRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "acquisition/DaOutput.h"
#include "core/NumberText.h"

namespace channels {

namespace {

using core::NumberText;
using core::ReadNumber;

// The limit shown is stored at once too, not only when the rule runs on it.
void StoreShownLimit(std::optional<double> value, FieldResult& result) {
  if (value && result.show) result.store = ReadNumber(*result.show);
}

}  // namespace

FieldResult Clamped(std::optional<double> value, double stored, const FieldLimit& low,
                    const FieldLimit& high) {
  if (!value) return {NumberText(stored), {}, {}};
  if (*value > high.value) return {high.text, {}, {}};
  if (*value < low.value) return {low.text, {}, {}};
  return {{}, *value, {}};
}

FieldResult DigitsEntry(std::string_view text, int digits) {
  std::optional<double> value = ReadNumber(text);
  if (value) value = std::floor(*value);
  return Clamped(value, digits, {2, "2"}, {11, "11"});
}

FieldResult DigitsLeave(std::string_view text) {
  std::optional<double> value = ReadNumber(text);
  if (!value) return {};
  return {NumberText(std::floor(*value)), {}, {}};
}

FieldResult HysteresisEntry(std::string_view text, const ControlState& control) {
  if (!control.gainManual) return {NumberText(control.hysteresis), {}, true};
  std::optional<double> value = ReadNumber(text);
  FieldResult result = Clamped(value, control.hysteresis, {0.01, "0.01"}, {100, "100"});
  // Taken on leaving: showing the limit does not run the rule again.
  StoreShownLimit(value, result);
  result.locked = false;
  return result;
}

FieldResult DaOffsetEntry(std::string_view text, const ControlState& control, double maxVoltage) {
  if (!control.autoOffset) {
    // A blank field shows no value and counts as none.
    if (text.find_first_not_of(' ') == std::string_view::npos) return {{}, 0, false};
    // Within the card's output range, as the other volt fields: a text that starts with no
    // number shows 0, a value beyond an end shows that end, and each is taken at once as shown.
    std::optional<double> value = core::ReadLeadingNumber(text);
    FieldResult result = Clamped(value, 0, {0, "0"}, {maxVoltage, NumberText(maxVoltage)});
    if (result.show) result.store = core::LeadingNumber(*result.show);
    result.locked = false;
    return result;
  }
  const double offset = AutoDaOffset(control.hysteresis, maxVoltage);
  return {NumberText(offset), offset, true};
}

FieldResult SetpointEntry(std::string_view text, const ControlState& control, double processValue,
                          double multiplicator0) {
  std::optional<double> value = ReadNumber(text);
  if (value && !SetpointFits(*value, processValue, multiplicator0)) value.reset();
  return Clamped(value, control.masterSetpoint, {0, "0"},
                 {std::numeric_limits<double>::infinity(), ""});
}

FieldResult ManualOutputEntry(std::string_view text, const ControlState& control, double volts,
                              int digits, int resolution) {
  return ManualOutputEntryWithin(text, control, volts, digits,
                                 acquisition::CardNumbersOf(resolution).topVolts);
}

FieldResult ManualOutputEntryWithin(std::string_view text, const ControlState& control,
                                    double volts, int digits, double top) {
  if (control.linkOn) return {acquisition::DaDisplayText(volts, digits), {}, true};
  std::optional<double> value = ReadNumber(text);
  FieldResult result = Clamped(value, volts, {0, "0.00"}, {top, core::ValueText(top, 8)});
  // The limit shown is written by its own entry and then once more, as the field reads it.
  StoreShownLimit(value, result);
  result.locked = false;
  return result;
}

FieldResult StepsPerLogtimeEntry(std::string_view text, const TimingState& timing,
                                 bool masterHasEntries) {
  std::optional<double> number = ReadNumber(text);
  // A text that is no number gets the stored count back: the field shows the count in force.
  if (!number || !ScheduleFits(timing.stepTimeNumber, std::floor(*number)))
    return {NumberText(timing.stepsPerLogtime), {}, {}};
  // Locked: the field shows the count in force.
  if (masterHasEntries || !(timing.stepSeconds > 0))
    return {NumberText(timing.stepsPerLogtime), {}, true};
  const double whole = std::floor(*number);
  if (NumberText(whole) != text) return {NumberText(whole), {}, false};
  if (whole < 2) return {"2 ", {}, false};
  return {{}, whole, false};
}

FieldResult SampleRateEntry(std::string_view text, std::string_view stepTimeText,
                            const TimingState& timing, bool loggerRunning) {
  std::optional<double> seconds = ReadNumber(text);
  if (!seconds || !std::isfinite(*seconds))
    return {NumberText(timing.sampleRateMilliseconds / 1000.0), {}, {}};
  FieldResult result;
  if (loggerRunning) {
    // The step time is compared as it stands, without its unit factor.
    if (*seconds > timing.stepTimeNumber / 2)
      return {NumberText(timing.stepTimeNumber / 2), {}, {}};
  } else if (core::LeadingNumber(stepTimeText) < 2 * *seconds) {
    // The whole-number minimum the step time field itself keeps, so that it settles there.
    result.stepTimeFirst = NumberText(std::ceil(2 * *seconds));
  }
  if (*seconds < kMinSampleRate) {
    result.show = "0.2";
  } else if (*seconds > kMaxSampleRate) {
    result.show = "11";
  } else {
    result.store = static_cast<double>(std::llround(*seconds * 1000));
  }
  return result;
}

FieldResult StepTimeEntry(std::string_view text, const TimingState& timing, bool masterHasEntries) {
  if (masterHasEntries) return {NumberText(timing.stepTimeNumber), {}, true, {}};
  std::optional<double> number = ReadNumber(text);
  if (!number) return {{}, {}, false, {}};  // left as typed until it reads as a number
  if (!ScheduleFits(std::floor(*number), timing.stepsPerLogtime))
    return {NumberText(timing.stepTimeNumber), {}, false, {}};
  // At least twice the sampling period, as a whole number, so that the field settles
  // also for periods whose double is not whole.
  if (*number < 2 * timing.sampleRateMilliseconds / 1000.0)
    return {NumberText(MinimumStepTime(timing.sampleRateMilliseconds)), {}, false, {}};
  const double whole = std::floor(*number);
  if (NumberText(whole) != text) return {NumberText(whole), {}, false, {}};
  TimingState taken = timing;
  taken.stepTimeNumber = whole;
  taken.TakeStepSeconds();
  taken.TakeLogTime();
  return {{}, whole, false, taken};
}

FieldResult StepUnitClick(const TimingState& timing, bool masterHasEntries) {
  if (masterHasEntries) return {{}, {}, true, {}};
  TimingState next = timing;
  next.NextStepUnit();
  return {next.Unit().caption, {}, false, next};
}

bool TakenOnEveryEdit(int channel, ScalingSetting setting) {
  return std::ranges::any_of(kScalingFieldsTakenOnEveryEdit, [&](const ScalingField& field) {
    return field.channel == channel && field.setting == setting;
  });
}

FieldResult ScalingEntry(std::string_view text, const Channel& channel, ScalingSetting setting,
                         bool processChannel, bool loggerRunning) {
  const std::optional<bool> locked =
      processChannel ? std::optional<bool>(loggerRunning) : std::nullopt;
  const FieldResult kept{NumberText(channel.*setting), {}, locked};
  if (processChannel && loggerRunning) return kept;
  std::optional<double> value = ReadNumber(text);
  if (!value) return kept;
  Channel candidate = channel;
  candidate.*setting = *value;
  // A setting whose readings would not be finite numbers is refused like a text.
  const bool zeroGain = processChannel && setting == &Channel::scaleMultiplicator && *value == 0;
  if (zeroGain || !GivesFiniteValues(candidate)) return kept;
  return {{}, *value, locked};
}

FieldResult MaximumEntry(std::string_view text, const Channel& channel,
                         double multiplicatorFieldNumber, bool loggerRunning) {
  if (!loggerRunning && text == NumberText(UnitValueAtFullRange(channel))) return {};
  const FieldResult kept{NumberText(channel.scaleMultiplicator), {}, loggerRunning};
  std::optional<double> maximum = ReadNumber(text);
  // A zero span (a reduction of 10 V) has no multiplicator that reaches the maximum.
  const double span = 10 - channel.rangeReduction;
  if (loggerRunning || !maximum || span == 0 || multiplicatorFieldNumber == 0) return kept;
  Channel candidate = channel;
  candidate.scaleMultiplicator = (*maximum - channel.unitOffset) / span;
  if (!std::isfinite(candidate.scaleMultiplicator) || !GivesFiniteValues(candidate)) return kept;
  std::string shown = NumberText(candidate.scaleMultiplicator);
  const double stored = ReadNumber(shown).value_or(candidate.scaleMultiplicator);
  return {std::move(shown), stored, false};
}

}  // namespace channels
