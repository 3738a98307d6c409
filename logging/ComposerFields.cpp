/*
 * Turns the text confirmed in a composer field into the text to show and the number to store. Each
 * field's rule works from that text and a ComposerState snapshot and changes nothing itself; the
 * Masterfile is written in one place, TakeComposerEntry. EnterComposerField runs the whole path:
 * snapshot, rule, store. Dates and times travel through the result as doubles and are cast back to
 * whole numbers when stored.
 */
#include "logging/ComposerFields.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/NumberText.h"
#include "core/TimeText.h"
#include "logging/Masterfile.h"

namespace logging {

namespace {

using channels::FieldResult;

// A rule's text and value; every composer rule shows its text, even when it keeps the value.
// A day number or a second of the day as the value a rule stores: far below 2^53, so exact.
double Stored(std::int64_t dayOrSecond) { return static_cast<double>(dayOrSecond); }

FieldResult Shown(std::string text, double store, std::optional<bool> locked = {}) {
  return {std::move(text), store, locked};
}

// While the logger runs, the typed text is ignored and the stored date comes back locked.
// Otherwise no date before today is taken: with today as day 100, an entry of day 98 gives 100 and
// day 105 stays 105.
FieldResult StartDate(std::string_view text, const ComposerState& state) {
  if (state.loggerRunning)
    return Shown(core::DateText(state.storedStartDate), Stored(state.storedStartDate), true);
  const std::int64_t today = core::DayOf(state.now);
  std::optional<std::int64_t> date = core::ReadDate(text);
  const std::int64_t taken = date && *date >= today ? *date : today;
  FieldResult result = Shown(core::DateText(taken), Stored(taken), false);
  // Text that reads as no date also resets the next date to today; a readable past date is raised
  // to today without that reset.
  if (!date) result.nextDateReset = Stored(today);
  return result;
}

// Text that reads as no time becomes the current second of the day. Unlike the date, a time
// already past is kept.
FieldResult StartTime(std::string_view text, const ComposerState& state) {
  if (state.loggerRunning)
    return Shown(core::TimeOfDayText(state.storedStartTime), Stored(state.storedStartTime), true);
  const std::int64_t taken = core::ReadTimeOfDay(text).value_or(core::SecondOfDay(state.now));
  return Shown(core::TimeOfDayText(taken), Stored(taken), false);
}

FieldResult StartUnitValue(std::string_view text, const ComposerState& state) {
  // The lock follows startsNewMasterfile rather than loggerRunning, so the value can stay locked
  // while the logger is stopped.
  if (!state.startsNewMasterfile)
    return Shown(core::NumberText(state.startUnitValue), state.startUnitValue, true);
  std::optional<double> value = core::ReadNumber(text);
  if (!value || !std::isfinite(*value))
    return Shown(core::NumberText(state.startUnitValue), state.startUnitValue, false);
  return Shown(std::string(text), *value, false);
}

// The next point's date or time: without a Masterfile today's or now's; a text that reads as
// none keeps the value.
std::int64_t NextPart(std::optional<std::int64_t> read, std::int64_t kept, std::int64_t current,
                      const ComposerState& state) {
  // With no steps the entry is dropped even when it reads well.
  if (state.masterStepCount == 0) return current;
  return read.value_or(kept);
}

FieldResult NextDate(std::string_view text, const ComposerState& state) {
  const std::int64_t taken =
      NextPart(core::ReadDate(text), state.nextDate, core::DayOf(state.now), state);
  return Shown(core::DateText(taken), Stored(taken));
}

FieldResult NextTime(std::string_view text, const ComposerState& state) {
  const std::int64_t taken =
      NextPart(core::ReadTimeOfDay(text), state.nextTime, core::SecondOfDay(state.now), state);
  return Shown(core::TimeOfDayText(taken), Stored(taken));
}

FieldResult NextUnitValue(std::string_view text, const ComposerState& state) {
  if (state.masterStepCount == 0) return Shown("0", 0);
  // Two finite numbers can still be too far apart: with a last value of -1e308, an entry of 1e308
  // gives an infinite difference, so the stored next value stays.
  std::optional<double> value = core::ReadNumber(text);
  // A next value so far from the last one that the ramp's step is no number is refused too.
  if (!value || !std::isfinite(*value - state.lastValue))
    return Shown(core::NumberText(state.nextValue), state.nextValue);
  return Shown(std::string(text), *value);
}

}  // namespace

FieldResult ComposerEntry(ComposerField field, std::string_view text, const ComposerState& state) {
  switch (field) {
    case ComposerField::StartDate:
      return StartDate(text, state);
    case ComposerField::StartTime:
      return StartTime(text, state);
    case ComposerField::StartUnitValue:
      return StartUnitValue(text, state);
    case ComposerField::NextDate:
      return NextDate(text, state);
    case ComposerField::NextTime:
      return NextTime(text, state);
    case ComposerField::NextUnitValue:
      return NextUnitValue(text, state);
  }
  return {};
}

void TakeComposerEntry(Masterfile& masterfile, ComposerField field, const FieldResult& result) {
  // Kept apart from the switch because one StartDate entry can change both nextDate and startDate.
  if (result.nextDateReset) masterfile.nextDate = static_cast<std::int64_t>(*result.nextDateReset);
  // Tests whether a value is there, not whether it is zero: midnight is second 0 and is still
  // stored.
  if (!result.store) return;
  const double value = *result.store;
  switch (field) {
    case ComposerField::StartDate:
      masterfile.startDate = static_cast<std::int64_t>(value);
      break;
    case ComposerField::StartTime:
      masterfile.startTime = static_cast<std::int64_t>(value);
      break;
    case ComposerField::StartUnitValue:
      masterfile.startUnitValue = value;
      break;
    case ComposerField::NextDate:
      masterfile.nextDate = static_cast<std::int64_t>(value);
      break;
    case ComposerField::NextTime:
      masterfile.nextTime = static_cast<std::int64_t>(value);
      break;
    case ComposerField::NextUnitValue:
      masterfile.nextValue = value;
      break;
  }
}

FieldResult EnterComposerField(Masterfile& masterfile, ComposerField field, std::string_view text,
                               const core::LocalDateTime& now) {
  // The rule sees the state from before this entry, so its result has to be complete before
  // anything is stored.
  FieldResult result = ComposerEntry(field, text, masterfile.FieldState(now));
  TakeComposerEntry(masterfile, field, result);
  return result;
}

}  // namespace logging
