#pragma once
// The fields the logging state locks or opens for editing, named by what they hold.

#include <array>
#include <cstddef>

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

// Whether the mode lets the operator edit a field.
struct FieldLock {
  Field field = Field::StartDate;
  bool locked = false;
  bool operator==(const FieldLock&) const = default;
};

// What the mode of a tick locks and shows.
struct ModeLocks {
  std::array<FieldLock, kFieldCount> fields;  // every field, each once
  bool activateHidden = false;                // the activate button loses its caption (Label76)
  bool channelZeroForced = false;             // logging past the start: channel 0 chosen and locked
  bool outputLocked = false;                  // stopped: the DA value (Label46) is locked
};

}  // namespace logging
