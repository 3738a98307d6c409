#pragma once
// The topics under the prefix and their payloads: the log event as JSON, the retained state
// one value a topic, each channel's latest value, the station's online status and its alarms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Clock.h"
#include "logging/EventSink.h"

namespace publish {

struct Message {
  std::string topic;
  std::string payload;
  int qos = 0;
  bool retain = false;
  bool operator==(const Message&) const = default;
};

// A local time point as ISO 8601 with its UTC offset in the system's time zone:
// "2027-01-01T12:00:05+01:00".
std::string IsoTime(core::TimePoint local);
// A JSON string, quoted; bytes that are no UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);
// Whether the bytes are UTF-8 throughout: no stray or overlong byte, no surrogate.
bool IsUtf8(std::string_view text);
// A JSON number in the program's number form; null for one that is not finite.
std::string JsonNumber(double value);

std::string_view LoggerPhaseText(logging::LoggerPhase phase);

// The most bytes an MQTT topic may hold.
inline constexpr std::size_t kLongestTopic = 65535;
// The longest part a topic adds to the prefix, its '/' included ("/state/setpoint"): a prefix
// may hold at most kLongestTopic less this.
std::size_t LongestTopicRest();

// PREFIX/log, QoS 1: {"seq":N,"time":ISO,"timeText":"1/1/27 12:00:05 PM","master":{...},
// "channels":[{"channel":0,"value":243.75,"text":"243.75"},...]}. `sequence` counts the events
// from 1, so a gap shows a dropped one.
Message LogEventMessage(std::string_view prefix, const logging::LogEventFacts& event,
                        std::uint64_t sequence);
// PREFIX/state/logger, setpoint, output, link and card: retained, QoS 1.
std::vector<Message> StationMessages(std::string_view prefix, const logging::StationFacts& station);
// PREFIX/state/alarm: retained, QoS 1, the alarm that stands ("none" when none does).
Message AlarmStateMessage(std::string_view prefix, const logging::StationFacts& station);
// PREFIX/alarm, QoS 1, one a trip or acknowledgement: {"time":ISO,"timeText":"...",
// "cause":"high limit","text":"...","value":135.04,"valueText":"135.04"}.
Message AlarmMessage(std::string_view prefix, const logging::AlarmFacts& alarm);
// PREFIX/channel/N: retained, QoS 0, {"value":243.75,"text":"243.75"}.
Message ChannelMessage(std::string_view prefix, const logging::ChannelFact& channel);
// PREFIX/status: retained, QoS 1, "online" or "offline" (also the last will).
Message StatusMessage(std::string_view prefix, bool online);
// The status of an orderly end: "offline", or with the log events the broker never confirmed,
// "offline, 12 log events not published". Its first word is always "offline".
Message LastStatusMessage(std::string_view prefix, std::uint64_t unpublished);

}  // namespace publish
