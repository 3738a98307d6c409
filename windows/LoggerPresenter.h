#pragma once
// How the main window shows the logger's facts: the control of each field, the colour of a
// locked or open field, the mode label, the link label and the DA value's background.

#include <optional>
#include <string_view>

#include "forms/Form.h"
#include "logging/Fields.h"
#include "logging/Logger.h"
#include "windows/Layout.h"

namespace windows {

struct ModeLook {
  std::string_view text;  // the mode label's caption
  forms::Color colour;    // the mode label and the setpoint caption beside it
  bool operator==(const ModeLook&) const = default;
};

// The control that shows `field`.
std::string_view FieldControl(logging::Field field);
// A locked field is grey, an open one white.
constexpr forms::Color LockColour(bool locked) { return locked ? color::kGrey : color::kWhite; }
ModeLook LookOf(logging::LoggerMode mode);
// The mode label while an alarm stands, and before the logger has shown a mode.
inline constexpr ModeLook kAlarmLook = {"ALARM", color::kRed};
inline constexpr ModeLook kNoModeLook = {"", color::kPaleCyan};
inline constexpr forms::Color kAlarmTextColour = color::kWhite;
// The mode label's background while the last log event could not be written.
inline constexpr forms::Color kLogFailureColour = color::kOrange;
// The mode label: an alarm over everything; else the logger's mode (none before the first),
// on orange while the log files fail.
ModeLook ModeLabelLook(const std::optional<ModeLook>& mode, bool alarm, bool logFailing);
// The link label's caption while the logger forces the link on.
inline constexpr std::string_view kLinkOnText = "On";
// The DA value's background: lavender while it waits for the start, grey while locked.
forms::Color OutputColour(logging::OutputState output);
// A value list's background: grey without Masterfile data, pale cyan when the last step took an
// entry, light yellow for a composed Masterfile.
forms::Color ListColour(logging::ListData data);

}  // namespace windows
