/*
 * Brings requested volts for output 0 under a ceiling and writes them to the card, unless a
 * latched alarm forces them to 0. Both write entries meet in Write, each with its own ceiling.
 * CheckGuards latches what the guards find and keeps the reading it used; Acknowledge judges that
 * kept reading, so an alarm clears on the last checked tick, not on a fresh one.
 */
#include "channels/OutputStage.h"

#include <algorithm>

#include "channels/ChannelTable.h"

namespace channels {

const acquisition::CardProfile& OutputStage::Profile() {
  da_.FollowCardType();
  return da_.Profile();
}

double OutputStage::LawCeiling() {
  const double top = Profile().maxVoltage;
  return limits_.maxOutput ? std::min(top, *limits_.maxOutput) : top;
}

double OutputStage::ManualCeiling() {
  const double top = Profile().numbers.topVolts;
  return limits_.maxOutput ? std::min(top, *limits_.maxOutput) : top;
}

void OutputStage::Write(double volts, double ceiling) {
  if (ForcedOff() || !(volts > 0)) volts = 0;  // also catches NaN
  // At a ceiling of 5 V a request for 7 becomes 5, and one for -1 was already made 0 above.
  da_.SetOutput(da_.daChannel, std::min(volts, ceiling));
}

void OutputStage::WriteManual(double volts) { Write(volts, ManualCeiling()); }

void OutputStage::WriteLaw(double volts) { Write(volts, LawCeiling()); }

void OutputStage::Zero() {
  da_.SetOutput(da_.daChannel, 0);
  onOutputMoved();
}

void OutputStage::ZeroAll() {
  for (int channel : {0, 1}) da_.SetOutput(channel, 0);
  onOutputMoved();
}

void OutputStage::SwitchLinkOff() {
  control_.linkOn = false;
  control_.linkCounter = 0;  // the next click switches it on
}

std::optional<Alarm> OutputStage::CheckGuards(GuardReading reading) {
  // ReadingOf leaves this and topCount at 0, and at 0 the loop guard never starts and saturation
  // is never found.
  reading.lawCeiling = LawCeiling();
  reading.topCount = Profile().numbers.topCount;
  lastReading_ = reading;
  std::optional<Alarm> found = guards_.Check(limits_, reading);
  // A standing alarm gives way only to one that switches the output off where it did not.
  const bool latch = found && (!alarm_ || (!alarm_->outputOff && found->outputOff));
  // For example, a sensor trip with the link off leaves the output alone; a high limit found later
  // replaces it and zeroes the output.
  if (latch) {
    alarm_ = found;
    onAlarm({AlarmEvent::Kind::Trip, *alarm_});
    // The link goes first, so that what shows the output sees it set by hand, at 0 V.
    if (alarm_->outputOff) {
      SwitchLinkOff();
      Zero();
    }
  }
  if (alarm_ && control_.linkOn) SwitchLinkOff();
  return latch ? found : std::nullopt;
}

Acknowledgement OutputStage::Acknowledge() {
  if (!alarm_) return Acknowledgement::NoAlarm;
  // An alarm is latched only in CheckGuards, so lastReading_ is filled by now.
  if (!PlantGuards::CauseGone(*alarm_, limits_, lastReading_)) return Acknowledgement::CauseStands;
  Alarm cleared = *alarm_;
  cleared.value = lastReading_.unitValue;
  cleared.valueText = lastReading_.unitText;
  // Cleared before the event, so a handler that asks LinkAllowed already gets yes.
  alarm_.reset();
  guards_.Reset();
  onAlarm({AlarmEvent::Kind::Acknowledged, cleared});
  return Acknowledgement::Cleared;
}

OutputFacts OutputStage::Facts() const { return {Volts(), control_.linkOn, ForcedOff(), alarm_}; }

GuardReading ReadingOf(const Channel& channel0, bool inputsRead, std::int64_t nowMicros,
                       OutputStage& stage, const ControlState& control) {
  GuardReading reading;
  reading.unitValue = channel0.unitValue;
  reading.unitText = channel0.unitText.Display();
  reading.rawCount = channel0.rawCount;
  reading.rangeReduction = channel0.rangeReduction;
  reading.unitOffset = channel0.unitOffset;
  reading.unitAtFullRange = UnitValueAtFullRange(channel0);
  reading.inputsRead = inputsRead;
  reading.nowMicros = nowMicros;
  reading.linkOn = control.linkOn;
  reading.outputVolts = stage.Volts();
  reading.setpoint = control.masterSetpoint;
  return reading;
}

}  // namespace channels
