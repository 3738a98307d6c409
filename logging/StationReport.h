#pragma once
// Hands the station's facts to an outside observer: every log event, and after every tick the
// state and the channel values. Without an observer it costs the tick nothing.

#include "acquisition/CardModel.h"
#include "acquisition/SamplingTick.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "core/Event.h"
#include "logging/EventSink.h"
#include "logging/LogSystem.h"

namespace logging {

class StationReport {
 public:
  StationReport(acquisition::SamplingTick& tick, LogSystem& logs,
                const channels::LoggerSwitch& loggerSwitch, const channels::ControlState& control,
                const channels::OutputStage& stage, const acquisition::CardModel& card,
                const channels::ChannelTable& table)
      : tick_(tick),
        logs_(logs),
        loggerSwitch_(loggerSwitch),
        control_(control),
        stage_(stage),
        card_(card),
        table_(table) {}
  StationReport(const StationReport&) = delete;
  StationReport& operator=(const StationReport&) = delete;

  // From now on `sink` is told; it must outlive the program or be detached first.
  void Attach(EventSink& sink);
  void Detach();

  StationFacts Station() const;
  // A trip or an acknowledgement, with what the help line says of it.
  void Alarm(core::TimePoint time, const channels::AlarmEvent& event, const std::string& text);

 private:
  void Report();

  acquisition::SamplingTick& tick_;
  LogSystem& logs_;
  const channels::LoggerSwitch& loggerSwitch_;
  const channels::ControlState& control_;
  const channels::OutputStage& stage_;
  const acquisition::CardModel& card_;
  const channels::ChannelTable& table_;
  EventSink* sink_ = nullptr;
  core::Connection tickDone_;  // while a sink is attached
  ChannelFacts channels_;      // reused, so a tick allocates no new texts
};

}  // namespace logging
