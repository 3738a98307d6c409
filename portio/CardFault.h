#pragma once
// The faults the simulated card can be given: a sensor's on one input channel, and the vessel's
// heater burnt out; and their text, as `tavlor --sim-fault` takes it with the minute they come.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace portio {

// What one input reads in place of its true value.
struct SensorFault {
  enum class Kind {
    Ok,     // the true value
    Open,   // 0 V, count 0
    High,   // the card type's top count, 2^resolution - 1
    Stuck,  // the count it read when the fault came, for good
    Noise,  // the true value with uniform noise of +/- noiseVolts, clamped into the range
  };
  Kind kind = Kind::Ok;
  double noiseVolts = 0;  // with Noise, >= 0
  bool operator==(const SensorFault&) const = default;
};

struct ChannelFault {
  int channel;  // 0..15
  SensorFault fault;
  bool operator==(const ChannelFault&) const = default;
};

// The heater takes no power while burnt out; the DA output is written and read back as ever.
struct HeaterFault {
  bool burntOut;
  bool operator==(const HeaterFault&) const = default;
};

using CardFault = std::variant<ChannelFault, HeaterFault>;

// A fault that comes a time after the card's faults were scheduled.
struct TimedFault {
  std::int64_t afterMicros;
  CardFault fault;
  bool operator==(const TimedFault&) const = default;
};

// A sensor fault by its name ("ok", "open", "high", "stuck", "noise"); `volts` is the noise's
// half-width, which only "noise" takes and needs. None for anything else.
std::optional<SensorFault> ParseSensorFault(std::string_view name, std::string_view volts = {});

// "CH:KIND@MINUTES" with CH 0..15 and KIND open, high, stuck, noise=VOLTS or ok, or
// "heater:off@MINUTES" / "heater:on@MINUTES"; MINUTES >= 0, decimals allowed. None, with
// `error` saying what is wrong, for any other text.
std::optional<TimedFault> ParseTimedFault(std::string_view text, std::string& error);

}  // namespace portio
