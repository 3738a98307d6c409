#pragma once
// The rules of the control, output and timing fields: each takes the confirmed text and the
// state it depends on and says what the field shows and what is stored. Showing a text the field
// does not hold runs the field's rule again on that text, so a rule that repairs settles at a
// fixed point.

#include <optional>
#include <string>
#include <string_view>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/Timing.h"

namespace channels {

struct FieldResult {
  std::optional<std::string> show;  // the field's new text, when it gets one
  std::optional<double> store;      // the value taken, when one is
  std::optional<bool> locked;       // locked (true) or open (false), when the rule says
  // The timing values in force after the rule, when it takes more than the one value stored.
  std::optional<TimingState> timing = {};
  // A text written into the step time field before this field shows or stores anything.
  std::optional<std::string> stepTimeFirst = {};
  // The next date is reset to this day too: a start date that is no date restarts the next point.
  std::optional<double> nextDateReset = {};
};

// One end of a field's range: the value and the text shown for it.
struct FieldLimit {
  double value;
  std::string text;
};

// Read, put back, clamp, store: no number shows `stored` again; a value beyond a limit shows that
// limit's text, which the rule stores when it runs on it; any other value is stored.
FieldResult Clamped(std::optional<double> value, double stored, const FieldLimit& low,
                    const FieldLimit& high);

// The number of characters a value keeps: a whole number 2..11.
FieldResult DigitsEntry(std::string_view text, int digits);
// Leaving the Digits field drops the decimals of its text.
FieldResult DigitsLeave(std::string_view text);

// The band of the control law in per cent, 0.01..100, editable only while the gain is manual.
FieldResult HysteresisEntry(std::string_view text, const ControlState& control);
// The offset of the control law: typed while manual, 0 to `maxVoltage` (a text that starts with
// no number counts as 0 and shows it; a blank field counts as 0), else computed and shown.
FieldResult DaOffsetEntry(std::string_view text, const ControlState& control, double maxVoltage);
// The setpoint: a number the law can take, at least 0.
FieldResult SetpointEntry(std::string_view text, const ControlState& control, double processValue,
                          double multiplicator0);

// The manual output in volts, 0 to the top of the card's resolution; while the link is on the
// field is locked and shows the output as the D/A display does.
FieldResult ManualOutputEntry(std::string_view text, const ControlState& control, double volts,
                              int digits, int resolution);
// The same up to `top` volts: the card's top, or the largest output when that is lower.
FieldResult ManualOutputEntryWithin(std::string_view text, const ControlState& control,
                                    double volts, int digits, double top);

// The steps in a log time: a whole number of at least 2 that keeps the schedule in range, its
// text exactly the number; locked while the Masterfile has entries or there is no step time.
FieldResult StepsPerLogtimeEntry(std::string_view text, const TimingState& timing,
                                 bool masterHasEntries);

// The sampling period in seconds, 0.2..11, stored in whole milliseconds. While the logger runs it
// is at most half the step time; else a step time field below twice the period gets the whole
// number at or above it first.
FieldResult SampleRateEntry(std::string_view text, std::string_view stepTimeText,
                            const TimingState& timing, bool loggerRunning);
// The step time in its unit: a whole number, at least twice the sampling period, whose schedule
// stays in range, its text exactly the number; a text that is no number is left as typed. Storing
// it sets the step seconds and the log time too. Locked while the Masterfile has entries.
FieldResult StepTimeEntry(std::string_view text, const TimingState& timing, bool masterHasEntries);
// A click on the step unit label shows the next unit; locked while the Masterfile has entries.
FieldResult StepUnitClick(const TimingState& timing, bool masterHasEntries);

// A channel's scaling setting: its offset, range reduction or multiplicator.
using ScalingSetting = double Channel::*;
// The scaling fields whose rule runs after every edit; every other one runs on leaving.
struct ScalingField {
  int channel;
  ScalingSetting setting;
};
inline constexpr ScalingField kScalingFieldsTakenOnEveryEdit[] = {
    {11, &Channel::rangeReduction},     {10, &Channel::scaleMultiplicator},
    {12, &Channel::scaleMultiplicator}, {14, &Channel::scaleMultiplicator},
    {15, &Channel::scaleMultiplicator},
};
bool TakenOnEveryEdit(int channel, ScalingSetting setting);

// A scaling setting: a number whose readings all stay finite, for the process channel (0) never
// a multiplicator of 0; else the field shows the stored value. The process channel's settings
// are locked while the logger runs.
FieldResult ScalingEntry(std::string_view text, const Channel& channel, ScalingSetting setting,
                         bool processChannel, bool loggerRunning);
// The process channel's maximum in units, typed in the scale window, as the multiplicator that
// reaches it at 10 V: shown as its number text and stored as shown. The maximum as shown now is
// no new entry (taking it again would round the multiplicator anew); nor is any while the
// multiplicator field reads 0. Locked while the logger runs.
FieldResult MaximumEntry(std::string_view text, const Channel& channel,
                         double multiplicatorFieldNumber, bool loggerRunning);

}  // namespace channels
