#pragma once
// What the station tells an outside observer: each log event as written, and after every tick
// the state and the latest channel values. The observer must return at once; nothing it does
// may reach back into the program.

#include <array>
#include <string>
#include <vector>

#include "core/ChannelCount.h"
#include "core/Clock.h"

namespace logging {

struct ChannelFact {
  int channel = 0;
  double value = 0;  // the unit value
  std::string text;  // as the unit label shows it
  bool operator==(const ChannelFact&) const = default;
};

// One log event: the same time, Masterfile value and channel texts the log files got.
struct LogEventFacts {
  core::TimePoint time;
  std::string masterValueText;
  std::vector<ChannelFact> channels;  // the logged channels, 0 first
};

// Failing: running, and the last log event could not be written.
enum class LoggerPhase { Stopped, WaitingForStart, Logging, UsedUp, Failing };

struct StationFacts {
  LoggerPhase logger = LoggerPhase::Stopped;
  double setpoint = 0;
  double outputVolts = 0;  // the DA output in use
  bool linkOn = false;
  std::string cardType;
  std::string alarm = "none";  // the alarm that stands: "none", "high limit", "sensor", "loop break"
  bool operator==(const StationFacts&) const = default;
};

// A trip of a plant guard or its acknowledgement, as the alarm log has it.
struct AlarmFacts {
  core::TimePoint time;
  std::string cause;      // "high limit", "sensor", "loop break" or "acknowledged"
  std::string text;       // what the help line says of it
  double value = 0;       // channel 0's unit value
  std::string valueText;  // as its label shows it
  bool operator==(const AlarmFacts&) const = default;
};

using ChannelFacts = std::array<ChannelFact, core::kChannelCount>;

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void LogEventWritten(const LogEventFacts& event) = 0;
  virtual void TickDone(const StationFacts& station, const ChannelFacts& channels) = 0;
  // Each trip and acknowledgement, once it is in the alarm log; before the tick's TickDone.
  virtual void AlarmRaised(const AlarmFacts& alarm) { static_cast<void>(alarm); }
};

}  // namespace logging
