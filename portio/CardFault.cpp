/*
 * Turns fault text into values and gives nullopt for text it refuses. ParseTimedFault cuts its
 * text at the first colon and the last @ into target, kind and minutes, and checks the minutes
 * first. It then takes the heater branch or the channel branch, which hands the kind to
 * ParseSensorFault. The helpers only refuse; ParseTimedFault words the reason, and on success
 * leaves error untouched. No state is kept between calls.
 */
#include "portio/CardFault.h"

#include <charconv>
#include <cmath>

#include "core/NumberText.h"

namespace portio {

namespace {

struct SensorFaultName {
  std::string_view name;
  SensorFault::Kind kind;
};
constexpr SensorFaultName kSensorFaults[] = {
    {"ok", SensorFault::Kind::Ok},       {"open", SensorFault::Kind::Open},
    {"high", SensorFault::Kind::High},   {"stuck", SensorFault::Kind::Stuck},
    {"noise", SensorFault::Kind::Noise},
};

constexpr std::string_view kHeater = "heater";
constexpr std::int64_t kMicrosPerMinute = 60'000'000;
// Beyond this a number of minutes no longer fits in microseconds.
constexpr double kLastMinute = 1e11;

std::optional<int> ChannelNumber(std::string_view text) {
  int channel = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, channel);
  // The whole text must be the number: for "3x" from_chars stops at the x, short of the end, and
  // the text is refused.
  if (text.empty() || error != std::errc() || stop != end || channel < 0 || channel > 15)
    return std::nullopt;
  return channel;
}

std::optional<double> NonNegative(std::string_view text) {
  std::optional<double> value = core::ReadNumber(text);
  // NaN needs the finite test, since NaN < 0 is false and would let it through.
  if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
  return *value;
}

std::optional<HeaterFault> ParseHeaterFault(std::string_view state) {
  if (state == "off") return HeaterFault{true};
  if (state == "on") return HeaterFault{false};
  return std::nullopt;
}

}  // namespace

std::optional<SensorFault> ParseSensorFault(std::string_view name, std::string_view volts) {
  for (const SensorFaultName& row : kSensorFaults) {
    if (row.name != name) continue;
    // Volts given to a kind other than noise refuse the fault rather than being ignored.
    if (row.kind != SensorFault::Kind::Noise)
      return volts.empty() ? std::optional(SensorFault{row.kind, 0}) : std::nullopt;
    std::optional<double> band = NonNegative(volts);
    if (!band) return std::nullopt;
    return SensorFault{row.kind, *band};
  }
  return std::nullopt;
}

std::optional<TimedFault> ParseTimedFault(std::string_view text, std::string& error) {
  const std::size_t at = text.rfind('@');
  const std::size_t colon = text.find(':');
  // A colon after the @ must go here, or the unsigned length at - colon - 1 below would wrap
  // around.
  if (at == std::string_view::npos || colon == std::string_view::npos || colon > at) {
    error = "it is not CH:KIND@MINUTES or heater:off|on@MINUTES";
    return std::nullopt;
  }
  std::optional<double> minutes = NonNegative(text.substr(at + 1));
  if (!minutes || *minutes > kLastMinute) {
    error = "MINUTES must be a number of minutes from 0 on";
    return std::nullopt;
  }
  // The largest minutes let through, 1e11, make 6e18 microseconds, within the 64-bit limit of
  // about 9.2e18. Half a minute gives 30,000,000.
  const std::int64_t after = std::llround(*minutes * kMicrosPerMinute);
  const std::string_view target = text.substr(0, colon);
  const std::string_view kind = text.substr(colon + 1, at - colon - 1);
  if (target == kHeater) {
    if (std::optional<HeaterFault> heater = ParseHeaterFault(kind))
      return TimedFault{after, *heater};
    error = "the heater is off or on";
    return std::nullopt;
  }
  std::optional<int> channel = ChannelNumber(target);
  if (!channel) {
    error = "the channel must be 0..15 or heater";
    return std::nullopt;
  }
  // In "3:noise=0.5@2" the kind is "noise=0.5", split here into "noise" and "0.5". Without an
  // equals sign, substr(0, npos) is the whole kind.
  const std::size_t equals = kind.find('=');
  const bool noise = kind.substr(0, equals) == "noise";
  if (noise && equals == std::string_view::npos) {
    error = "noise needs its volts, noise=VOLTS";
    return std::nullopt;
  }
  std::optional<SensorFault> fault =
      equals == std::string_view::npos
          ? ParseSensorFault(kind)
          : ParseSensorFault(kind.substr(0, equals), kind.substr(equals + 1));
  if (!fault) {
    error = noise ? "noise=VOLTS needs volts from 0 on"
                  : "the fault must be open, high, stuck, noise=VOLTS or ok";
    return std::nullopt;
  }
  return TimedFault{after, ChannelFault{*channel, *fault}};
}

}  // namespace portio
