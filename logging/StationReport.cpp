/*
 * Passes station facts to one attached sink and does nothing while there is none. Attaching hooks
 * the sink to the log records and Report to the end of the tick; Report then gathers the channel
 * values and a fresh Station snapshot. Alarms come in by a direct call instead.
 */
#include "logging/StationReport.h"

namespace logging {

void StationReport::Attach(EventSink& sink) {
  sink_ = &sink;
  logs_.records.SetEventSink(&sink);
  tickDone_ = tick_.onDone.Connect([this] { Report(); });
}

void StationReport::Detach() {
  // Undoes all three steps of Attach, so neither the records nor the tick reach the old sink
  // afterwards.
  sink_ = nullptr;
  logs_.records.SetEventSink(nullptr);
  tickDone_.Disconnect();
}

StationFacts StationReport::Station() const {
  const std::optional<channels::Alarm>& alarm = stage_.StandingAlarm();
  // Filled by position, so the order must match the fields of StationFacts; without a standing
  // alarm the last one reads "none".
  return {logs_.logger.Phase(loggerSwitch_.loggerRunning),
          control_.masterSetpoint,
          stage_.Volts(),
          control_.linkOn,
          card_.cardType,
          alarm ? std::string(channels::AlarmCauseName(alarm->cause)) : std::string("none")};
}

void StationReport::Alarm(core::TimePoint time, const channels::AlarmEvent& event,
                          const std::string& text) {
  if (!sink_) return;
  const bool acknowledged = event.kind == channels::AlarmEvent::Kind::Acknowledged;
  sink_->AlarmRaised({time,
                      acknowledged ? std::string("acknowledged")
                                   : std::string(channels::AlarmCauseName(event.alarm.cause)),
                      text, event.alarm.value, event.alarm.valueText});
}

void StationReport::Report() {
  if (!sink_) return;
  for (int k = 0; k < core::kChannelCount; ++k) {
    const channels::Channel& channel = table_.channels[static_cast<std::size_t>(k)];
    // The slot is overwritten in place, and its index equals the channel number.
    ChannelFact& fact = channels_[static_cast<std::size_t>(k)];
    fact.channel = k;
    fact.value = channel.unitText.Number();
    fact.text = channel.unitText.Display();
  }
  sink_->TickDone(Station(), channels_);
}

}  // namespace logging
