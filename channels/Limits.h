#pragma once
// The plant's limits on channel 0 and output 0: a high limit, a loop-break time, the largest
// output and the sensor check; and their file, `limits.conf`, one `key = value` a line.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace channels {

struct LimitSettings {
  std::optional<double> highLimit;  // a unit value of channel 0; none: off
  double loopBreakSeconds = 0;      // 0: off
  std::optional<double> maxOutput;  // volts; none: the card's top
  bool sensorCheck = false;         // the program that runs a plant switches it on by default
  bool operator==(const LimitSettings&) const = default;
};

// Settings given for one run (the command line); each one given replaces the stored one.
struct LimitOverrides {
  std::optional<double> highLimit;
  bool highLimitOff = false;  // given empty: no high limit
  std::optional<double> loopBreakSeconds;
  std::optional<double> maxOutput;
  bool maxOutputTop = false;  // given empty: the card's top
  std::optional<bool> sensorCheck;
};
LimitSettings Overridden(LimitSettings settings, const LimitOverrides& overrides);

// A value that may be off as a field shows it: its number text, or empty.
std::string OptionalNumberText(const std::optional<double>& value);

// The file's text for a set of settings; read back by ReadLimits to the same settings.
std::string LimitsText(const LimitSettings& settings);

struct LimitsRead {
  LimitSettings settings;  // the defaults when the text does not read
  std::string error;       // empty when it read; else "line N: what is wrong"
};
// A line that does not read, a key unknown or given twice, a value out of range: the whole
// file is refused, so a half-read file never arms half of the guards.
LimitsRead ReadLimits(std::string_view text, const LimitSettings& defaults);

// The rules of the limit fields and options, each a finite number or, where it may be off,
// empty: a high limit any value; a loop-break time 0 or more seconds (at most a day); a
// largest output 0..10 V.
std::optional<std::optional<double>> ReadHighLimit(std::string_view text);
std::optional<double> ReadLoopBreakSeconds(std::string_view text);
std::optional<std::optional<double>> ReadMaxOutput(std::string_view text);
std::optional<bool> ReadSwitch(std::string_view text);  // "on" / "off"

// The command line's limit options, the same in every program that takes them.
struct LimitOption {
  std::string_view name;       // without the leading "--"
  std::string_view valueName;  // for the help
  std::string_view help;
};
const std::array<LimitOption, 4>& LimitOptions();
// Takes one option's value into `overrides`; the error for the operator (naming the option),
// empty when the value read.
std::string ApplyLimitOption(std::string_view name, std::string_view value,
                             LimitOverrides& overrides);

inline constexpr std::string_view kLimitsFile = "limits.conf";
inline constexpr double kLongestLoopBreakSeconds = 86400;

}  // namespace channels
