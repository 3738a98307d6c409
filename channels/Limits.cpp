/*
 * Turns limit settings into text and back, and merges values given for one run over stored ones.
 * ReadLimits splits the file's text into lines and passes each value through a key table to the
 * reader functions that also check the command line's values, so both obey the same ranges.
 * LimitsText walks that table the other way. Options gather in a LimitOverrides through
 * ApplyLimitOption, and Overridden then lays them over a set of settings.
 */
#include "channels/Limits.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/NumberText.h"

namespace channels {

namespace {

using core::NumberText;
using core::ReadNumber;

// Dropping '\r' lets lines that end in CR LF read too. The early return matters: substr throws
// when its start is npos.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// NaN has to stop here, since it compares false with both ends of a range and would pass the
// callers' tests.
std::optional<double> FiniteNumber(std::string_view text) {
  std::optional<double> value = ReadNumber(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// A value read by `read` into the member it sets; false, leaving the settings, when it does
// not read.
template <auto read, auto member>
bool ReadInto(std::string_view text, LimitSettings& settings) {
  auto value = read(text);
  // For a limit that may be off, *value is itself an optional, so an empty one is stored and
  // clears the member.
  if (value) settings.*member = *value;
  return value.has_value();
}

std::string HighLimitText(const LimitSettings& s) { return OptionalNumberText(s.highLimit); }
std::string LoopBreakText(const LimitSettings& s) { return NumberText(s.loopBreakSeconds); }
std::string MaxOutputText(const LimitSettings& s) { return OptionalNumberText(s.maxOutput); }
std::string SensorCheckText(const LimitSettings& s) { return s.sensorCheck ? "on" : "off"; }

// One key of the file: how its value reads into the settings, and how it is written.
struct LimitKey {
  std::string_view name;
  bool (*read)(std::string_view, LimitSettings&);
  std::string (*write)(const LimitSettings&);
};

// ReadLimits marks the keys it has seen by their position in this table, so its array needs the
// same size.
constexpr std::array<LimitKey, 4> kKeys = {{
    {"high_limit", ReadInto<ReadHighLimit, &LimitSettings::highLimit>, HighLimitText},
    {"loop_break_seconds", ReadInto<ReadLoopBreakSeconds, &LimitSettings::loopBreakSeconds>,
     LoopBreakText},
    {"max_output_volts", ReadInto<ReadMaxOutput, &LimitSettings::maxOutput>, MaxOutputText},
    {"sensor_check", ReadInto<ReadSwitch, &LimitSettings::sensorCheck>, SensorCheckText},
}};

const std::array<LimitKey, 4>& Keys() { return kKeys; }

}  // namespace

std::string OptionalNumberText(const std::optional<double>& value) {
  return value ? NumberText(*value) : std::string();
}

LimitSettings Overridden(LimitSettings settings, const LimitOverrides& overrides) {
  // The flag is needed because an empty highLimit alone means "not given". With 500 stored, an
  // empty option sets the flag and the result is no limit; without the flag 500 would stay.
  if (overrides.highLimit || overrides.highLimitOff) settings.highLimit = overrides.highLimit;
  if (overrides.loopBreakSeconds) settings.loopBreakSeconds = *overrides.loopBreakSeconds;
  if (overrides.maxOutput || overrides.maxOutputTop) settings.maxOutput = overrides.maxOutput;
  if (overrides.sensorCheck) settings.sensorCheck = *overrides.sensorCheck;
  return settings;
}

namespace {

// A finite number within min..max; empty is "off", none a text that does not read.
std::optional<std::optional<double>> ReadOptionalNumber(std::string_view text, double min,
                                                        double max) {
  // The outer optional holds an empty inner one here, which means off; std::nullopt in its place
  // would mean refused.
  if (Trimmed(text).empty()) return std::optional<double>();
  std::optional<double> value = FiniteNumber(text);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::optional<double>> ReadHighLimit(std::string_view text) {
  // The lower end is -max() because numeric_limits<double>::min() is the smallest positive normal
  // number, not the most negative one.
  constexpr double kAny = std::numeric_limits<double>::max();
  return ReadOptionalNumber(text, -kAny, kAny);
}

// Off is the number 0 here, so blank text gets no special case.
std::optional<double> ReadLoopBreakSeconds(std::string_view text) {
  std::optional<double> value = FiniteNumber(text);
  if (!value || *value < 0 || *value > kLongestLoopBreakSeconds) return std::nullopt;
  return value;
}

// 0 is a real limit of 0 V; only empty text means no limit.
std::optional<std::optional<double>> ReadMaxOutput(std::string_view text) {
  return ReadOptionalNumber(text, 0, 10);
}

std::optional<bool> ReadSwitch(std::string_view text) {
  text = Trimmed(text);
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

// Each name must match a branch of ApplyLimitOption, or the option is listed but refused.
const std::array<LimitOption, 4>& LimitOptions() {
  static constexpr std::array<LimitOption, 4> kOptions = {{
      {"high-limit", "VALUE",
       "Switch the output off when channel 0 reaches VALUE (its unit) for this run; empty: off."},
      {"loop-break", "SECONDS",
       "Switch the output off when it stands at its largest for SECONDS and channel 0 does not "
       "follow, for this run; 0: off."},
      {"max-output", "VOLTS", "The largest output in volts for this run; empty: the card's top."},
      {"sensor-check", "on|off",
       "Switch the output off when channel 0's sensor reads nothing, is saturated or cannot be "
       "read, for this run."},
  }};
  return kOptions;
}

// The value is read before anything is assigned, so a refused one leaves `overrides` as it was.
std::string ApplyLimitOption(std::string_view name, std::string_view value,
                             LimitOverrides& overrides) {
  const std::string refused = "--" + std::string(name) + " ";
  if (name == "high-limit") {
    auto limit = ReadHighLimit(value);
    if (!limit) return refused + "takes a number, or nothing for off.";
    // Assigned even when empty, so of an option given twice the last one counts: 50 and then empty
    // ends as off.
    overrides.highLimit = *limit;
    // An empty value switches the limit off even where the file sets one.
    if (!*limit) overrides.highLimitOff = true;
  } else if (name == "loop-break") {
    auto seconds = ReadLoopBreakSeconds(value);
    if (!seconds) return refused + "takes seconds from 0 (off) to 86400.";
    overrides.loopBreakSeconds = *seconds;
  } else if (name == "max-output") {
    auto volts = ReadMaxOutput(value);
    if (!volts) return refused + "takes volts from 0 to 10, or nothing for the card's top.";
    overrides.maxOutput = *volts;
    if (!*volts) overrides.maxOutputTop = true;
  } else if (name == "sensor-check") {
    auto on = ReadSwitch(value);
    if (!on) return refused + "takes on or off.";
    overrides.sensorCheck = *on;
  } else {
    return "--" + std::string(name) + " is no limit option.";
  }
  return {};
}

std::string LimitsText(const LimitSettings& settings) {
  std::string text = "# Tavlor's plant limits; an empty value is off.\n";
  // A limit that is off is written as "high_limit = ", which ReadLimits trims to an empty value
  // and takes as off again.
  for (const LimitKey& key : Keys())
    text += std::string(key.name) + " = " + key.write(settings) + "\n";
  return text;
}

LimitsRead ReadLimits(std::string_view text, const LimitSettings& defaults) {
  // Values go into a copy, so keys the text leaves out keep their defaults and a refusal can still
  // return `defaults` unchanged.
  LimitSettings settings = defaults;
  std::array<bool, 4> seen{};
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    // A last line without a newline leaves the text empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // place in the file.
    ++number;
    auto refused = [&](const std::string& why) {
      return LimitsRead{defaults, "line " + std::to_string(number) + ": " + why};
    };
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return refused("no key = value");
    const std::string_view name = Trimmed(line.substr(0, equals));
    // The rest of the line belongs to the value: "on # note" is refused, as '#' starts a comment
    // only at the front of a line.
    const std::string_view value = Trimmed(line.substr(equals + 1));
    std::size_t index = 0;
    while (index < Keys().size() && Keys()[index].name != name) ++index;
    if (index == Keys().size()) return refused("unknown key");
    if (seen[index]) return refused("key given twice");
    seen[index] = true;
    if (!Keys()[index].read(value, settings)) return refused("bad value for " + std::string(name));
  }
  return {settings, {}};
}

}  // namespace channels
