#pragma once
// What the operator reads of the plant's alarms: the help line's and the Limits window's
// texts for a trip, an acknowledgement and a refusal.

#include <string>
#include <string_view>

#include "channels/OutputStage.h"

namespace windows {

inline constexpr std::string_view kNoAlarmText = "No alarm.";
inline constexpr std::string_view kOutputHeldOffText =
    "An alarm holds the output at 0 V: acknowledge it in Settings > Limits first.";
inline constexpr std::string_view kLinkRefusedText =
    "The link stays off while an alarm stands: acknowledge it in Settings > Limits first.";
inline constexpr std::string_view kAcknowledgedText =
    "Alarm acknowledged. Switch the link on to control again.";

// "High limit 100 reached: channel 0 reads 135.04; the output is off." and the like.
std::string AlarmText(const channels::Alarm& alarm);
// Why an acknowledgement is refused: the cause that stands.
std::string CauseStandsText(const channels::Alarm& alarm);

}  // namespace windows
