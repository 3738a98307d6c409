/*
 * Turns the program's facts about log events, station state, channels and alarms into MQTT
 * messages, each with its topic, payload, QoS and retain flag. Log events, alarms and channel
 * values become JSON put together by hand from JsonString and JsonNumber, while state and status
 * topics carry bare text. The functions keep no state between calls. The UTF-8 check behind
 * JsonString also serves IsUtf8, and the table of topic endings gives the room a prefix must
 * leave.
 */
#include "publish/Payloads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "core/TimeText.h"

namespace publish {

namespace {

std::string Topic(std::string_view prefix, std::string_view rest) {
  std::string topic(prefix);
  topic += '/';
  topic += rest;
  return topic;
}

// The length of the UTF-8 sequence at `at`, 0 when it is none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  // Goes through unsigned char because a plain char may be signed, and bytes from 0x80 up would
  // then compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // Lead bytes 0xC2 to 0xDF start two bytes, 0xE0 to 0xEF three and 0xF0 to 0xF4 four. ASCII gets
  // 0 too, so callers deal with bytes below 0x80 first. A lead of 0xF5 falls into the three-byte
  // case here and is turned away by the next line.
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead > 0xF4 || length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  // No overlong three- or four-byte forms, no surrogates, nothing beyond U+10FFFF.
  const unsigned char second = byte(at + 1);
  // The second byte alone decides these cases: E0 80 would spell a character below U+0800 in too
  // many bytes, ED A0 begins the surrogates at U+D800, F0 80 is again overlong, and F4 90 would be
  // U+110000.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

// Every topic under the prefix; the channel with the longest number stands for them all.
constexpr std::string_view kTopicRests[] = {
    "log",          "alarm",      "status",     "state/logger", "state/setpoint",
    "state/output", "state/link", "state/card", "state/alarm",  "channel/15",
};
// Up to 100 channels the highest number is 99, with two digits like 15, so the entry keeps its
// length. More channels would need a longer entry in the table.
static_assert(core::kChannelCount <= 100, "channel/15 is the longest channel topic");

}  // namespace

std::size_t LongestTopicRest() {
  std::size_t longest = 0;
  // The 1 is the '/' that Topic puts in between; "state/setpoint" has 14 bytes, so the result is
  // 15.
  for (std::string_view rest : kTopicRests) longest = std::max(longest, 1 + rest.size());
  return longest;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string IsoTime(core::TimePoint local) {
  // These seconds count the local wall clock, and mktime gives the true UTC seconds for the same
  // clock reading, so their difference is the offset. For 12:00:05 in a zone one hour ahead, UTC
  // is 11:00:05 and the difference 3600.
  const std::int64_t seconds = local.WholeSeconds();
  const core::LocalDateTime civil = core::CivilFromSeconds(seconds);
  std::tm fields = core::BrokenDown(civil, -1);
  const std::time_t utc = std::mktime(&fields);
  // The offset of that local time; a time the zone skips takes the offset mktime settles on.
  const long offset = utc == -1 ? 0 : static_cast<long>(seconds - static_cast<std::int64_t>(utc));
  // The sign is printed on its own, so the division works on the absolute value: an offset of
  // -12600 seconds gives 210 minutes and prints as "-03:30".
  const long minutes = std::labs(offset) / 60;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", civil.year,
                civil.month, civil.day, civil.hour, civil.minute, civil.second,
                offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
}

// Builds the quoted string byte by byte, copying each valid multi-byte sequence whole.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8Length(text, i);
      // An invalid byte is replaced and skipped alone, so reading resumes at the very next byte
      // and two stray bytes give two U+FFFD.
      json += length ? text.substr(i, length) : "\xEF\xBF\xBD";
      i += length ? length : 1;
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
    } else {
      json += static_cast<char>(c);
    }
    ++i;
  }
  return json + "\"";
}

std::string JsonNumber(double value) {
  // JSON has no way to write infinity or NaN.
  return std::isfinite(value) ? core::NumberText(value) : "null";
}

std::string_view LoggerPhaseText(logging::LoggerPhase phase) {
  switch (phase) {
    case logging::LoggerPhase::Stopped: return "stopped";
    case logging::LoggerPhase::WaitingForStart: return "waiting for start";
    case logging::LoggerPhase::Logging: return "logging";
    case logging::LoggerPhase::UsedUp: return "used up";
    case logging::LoggerPhase::Failing:
      return "failing";
  }
  // Reached only by a value outside the enumerators.
  return "stopped";
}

Message LogEventMessage(std::string_view prefix, const logging::LogEventFacts& event,
                        std::uint64_t sequence) {
  std::string json = "{\"seq\":" + std::to_string(sequence) +
                     ",\"time\":" + JsonString(IsoTime(event.time)) +
                     ",\"timeText\":" + JsonString(core::TimeText(event.time)) + ",\"master\":{";
  // The master value exists here only as text; when that does not read as a number, "value" is
  // null and "text" still shows what was there.
  const std::optional<double> master = core::ReadNumber(event.masterValueText);
  json += "\"value\":" + (master ? JsonNumber(*master) : std::string("null"));
  json += ",\"text\":" + JsonString(event.masterValueText) + "},\"channels\":[";
  for (std::size_t i = 0; i < event.channels.size(); ++i) {
    const logging::ChannelFact& channel = event.channels[i];
    json += (i ? ",{\"channel\":" : "{\"channel\":") + std::to_string(channel.channel) +
            ",\"value\":" + JsonNumber(channel.value) + ",\"text\":" + JsonString(channel.text) +
            "}";
  }
  json += "]}";
  // Not retained: an event is a moment, and a later subscriber should not get the last one as if
  // it were new.
  return {Topic(prefix, "log"), std::move(json), 1, false};
}

std::vector<Message> StationMessages(std::string_view prefix,
                                     const logging::StationFacts& station) {
  // Retained, so that a new subscriber gets the present state at once. The payload is the bare
  // value without quotes, and a number that is not finite reads "null".
  auto state = [prefix](std::string_view name, std::string payload) {
    return Message{Topic(prefix, "state/" + std::string(name)), std::move(payload), 1, true};
  };
  return {state("logger", std::string(LoggerPhaseText(station.logger))),
          state("setpoint", JsonNumber(station.setpoint)),
          state("output", JsonNumber(station.outputVolts)),
          state("link", station.linkOn ? "on" : "off"), state("card", station.cardType)};
}

Message AlarmStateMessage(std::string_view prefix, const logging::StationFacts& station) {
  return {Topic(prefix, "state/alarm"), station.alarm, 1, true};
}

Message AlarmMessage(std::string_view prefix, const logging::AlarmFacts& alarm) {
  std::string json = "{\"time\":" + JsonString(IsoTime(alarm.time)) +
                     ",\"timeText\":" + JsonString(core::TimeText(alarm.time)) +
                     ",\"cause\":" + JsonString(alarm.cause) +
                     ",\"text\":" + JsonString(alarm.text) +
                     ",\"value\":" + JsonNumber(alarm.value) +
                     ",\"valueText\":" + JsonString(alarm.valueText) + "}";
  return {Topic(prefix, "alarm"), std::move(json), 1, false};
}

Message ChannelMessage(std::string_view prefix, const logging::ChannelFact& channel) {
  // QoS 0 will do for a value that the next one replaces; retaining it still gives a new
  // subscriber the latest.
  return {Topic(prefix, "channel/" + std::to_string(channel.channel)),
          "{\"value\":" + JsonNumber(channel.value) + ",\"text\":" + JsonString(channel.text) + "}",
          0, true};
}

Message StatusMessage(std::string_view prefix, bool online) {
  return {Topic(prefix, "status"), online ? "online" : "offline", 1, true};
}

Message LastStatusMessage(std::string_view prefix, std::uint64_t unpublished) {
  Message message = StatusMessage(prefix, false);
  // One unconfirmed event gives "offline, 1 log event not published", twelve give "offline, 12 log
  // events not published", and none leaves the plain "offline" that the last will also uses.
  if (unpublished > 0)
    message.payload += ", " + std::to_string(unpublished) +
                       (unpublished == 1 ? " log event" : " log events") + " not published";
  return message;
}

}  // namespace publish
