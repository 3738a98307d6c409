#pragma once
// The one owner of the card's outputs: the selected type's numbers, the largest output, the
// link as the law's switch, the one write entry and the one zeroing entry that every path
// uses, the guards and the alarm they latch, and the facts a presenter shows after each event.

#include <functional>
#include <optional>

#include "acquisition/DaOutput.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/Limits.h"
#include "channels/PlantGuards.h"
#include "core/Event.h"

namespace channels {

// What the operator sees of the output.
struct OutputFacts {
  double volts = 0;        // output 0 as written last
  bool linkOn = false;     // the law drives it
  bool forcedOff = false;  // an alarm holds it at 0 V: no entry and no link until acknowledged
  std::optional<Alarm> alarm;  // the alarm that stands, if any
};

// A trip or an acknowledgement, as it is logged and published.
struct AlarmEvent {
  enum class Kind { Trip, Acknowledged } kind = Kind::Trip;
  Alarm alarm;
};

// The answer to the operator's acknowledgement.
enum class Acknowledgement { NoAlarm, Cleared, CauseStands };

class OutputStage {
 public:
  OutputStage(acquisition::DaOutput& da, ControlState& control) : da_(da), control_(control) {}

  // The selected card type's profile with its numbers (the last known type's while it is
  // unknown).
  const acquisition::CardProfile& Profile();
  // The law's ceiling: the card's "Max I/O Voltage" or the largest output, the lower.
  double LawCeiling();
  // The manual entry's ceiling: the card's top or the largest output, the lower.
  double ManualCeiling();

  const LimitSettings& Limits() const { return limits_; }
  void SetLimits(const LimitSettings& limits) { limits_ = limits; }

  // Output 0: the operator's volts or the law's, brought into 0..its ceiling, then written.
  // While an alarm holds the output off, 0 V is written instead.
  void WriteManual(double volts);
  void WriteLaw(double volts);
  // Output 0 to 0 V: what the graph, the Masterfile and a trip do before their own work.
  void Zero();
  // Both outputs to 0 V, channel 0 first: every way out of the program.
  void ZeroAll();
  // The tick's own write of what output 0 holds.
  void WriteAgain() { da_.WriteDaOutput(da_.daChannel); }
  double Volts() const { return da_.daVolts[static_cast<std::size_t>(da_.daChannel)]; }

  // Whether the link may be switched on now: not while an alarm stands.
  bool LinkAllowed() const { return !alarm_; }
  // The link off, as a trip or a standing alarm switches it.
  void SwitchLinkOff();

  // This tick's reading through the guards: a new cause latches an alarm; one that switches the
  // output off writes 0 V at once and switches the link off. While an alarm stands the link is
  // held off (also when the logger's start switched it on). Returns the alarm latched now.
  std::optional<Alarm> CheckGuards(GuardReading reading);
  // Clears the alarm once its cause has gone in the last reading; after it the operator
  // switches the link on again, nothing restarts by itself.
  Acknowledgement Acknowledge();

  const std::optional<Alarm>& StandingAlarm() const { return alarm_; }
  OutputFacts Facts() const;

  // Told of every trip and acknowledgement (the alarm log, the publisher).
  core::Event<const AlarmEvent&> onAlarm;
  // Told after a write that did not come from the manual field, so it can show the output.
  core::Event<> onOutputMoved;

 private:
  void Write(double volts, double ceiling);
  bool ForcedOff() const { return alarm_ && alarm_->outputOff; }

  acquisition::DaOutput& da_;
  ControlState& control_;
  LimitSettings limits_;
  PlantGuards guards_;
  std::optional<Alarm> alarm_;
  GuardReading lastReading_;
};

// A guard reading of channel 0 as the table holds it, with where the output stands.
GuardReading ReadingOf(const Channel& channel0, bool inputsRead, std::int64_t nowMicros,
                       OutputStage& stage, const ControlState& control);

}  // namespace channels
