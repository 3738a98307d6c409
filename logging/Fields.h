#pragma once
// The fields whose colour shows whether the logging state lets them be edited, named by what
// they hold, with the control each is shown in.

#include <array>
#include <string_view>
#include <vector>

#include "logging/Colours.h"

namespace logging {

enum class Field {
  StartDate,        // Text1
  StartTime,        // Text2
  StartUnitValue,   // Text3
  StepTime,         // Text4
  StepUnit,         // Label44
  StepsPerLogtime,  // Text64
  Digits,           // Text6
  ManualOutput,     // Text7
  Setpoint,         // Text8
  DaOffset,         // Text9
  NextDate,         // Text10
  NextTime,         // Text11
  NextUnitValue,    // Text12
};
inline constexpr std::size_t kFieldCount = 13;

inline constexpr std::array<std::string_view, kFieldCount> kFieldControls = {
    "Text1", "Text2", "Text3", "Text4",  "Label44", "Text64", "Text6",
    "Text7", "Text8", "Text9", "Text10", "Text11",  "Text12"};

inline std::string_view ControlOf(Field field) {
  return kFieldControls[static_cast<std::size_t>(field)];
}

struct FieldColour {
  Field field = Field::StartDate;
  Colour colour = kWhite;
  bool operator==(const FieldColour&) const = default;
};

// What the mode colours of a tick show.
struct ModeColours {
  std::vector<FieldColour> fields;
  bool activateCaptionEmptied = false;  // Label76 loses its caption
  bool channelZeroForced = false;       // logging past the start: Label27 green, Text13/29/45 grey
  bool daValueGrey = false;             // stopped: Label46 grey
};

}  // namespace logging
