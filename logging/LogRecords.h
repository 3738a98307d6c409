#pragma once
// The log event: when a log is due, one line each to masterlg.log, mastlg.log and adc0.log
// and one column record to adcx.log, the logged values to the Masterlog lists, and the next
// point of the graph's live trace.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "logging/EventFiles.h"
#include "logging/EventSink.h"
#include "logging/FileReport.h"
#include "logging/GraphPlot.h"
#include "logging/LogDirectory.h"
#include "logging/LoggerState.h"
#include "logging/ValueList.h"

namespace logging {

struct LogEvent {
  bool due = false;             // a log was due
  bool written = false;         // and its lines are in all of its files; otherwise in none
  core::TimePoint nextLogTime;  // NextLogTime in whole seconds, when due (shown in Label67)
  FileReport files;             // what failed
};

class LogRecordWriter {
 public:
  LogRecordWriter(LogDirectory& directory, ValueLists& lists, GraphPlot& graph,
                  const channels::TimingState& timing, const channels::ChannelTable& table,
                  const channels::MasterfileEntries& masterfileEntries)
      : directory_(directory),
        lists_(lists),
        graph_(graph),
        timing_(timing),
        table_(table),
        masterfileEntries_(masterfileEntries) {}

  // Called once per logger step, after the step took its entry and advanced NextStepTime.
  // A due event is written whole or not at all; only a written one reaches the Masterlog
  // lists, the graph and the sink, so that they show what the files hold. The event records
  // `masterValue` as its Masterfile value: the setpoint the step left in force.
  LogEvent WriteLogRecords(core::TimePoint tickTime, LoggerState& state,
                           std::string_view masterValue);
  // The event of a step whose entry, MasterValueText, is the setpoint.
  LogEvent WriteLogRecords(core::TimePoint tickTime, LoggerState& state) {
    return WriteLogRecords(tickTime, state, state.masterValueText);
  }
  // Told of every event written; none by default.
  void SetEventSink(EventSink* sink) { sink_ = sink; }

 private:
  // The event's lines, in the order of its files.
  std::vector<EventLine> Lines(core::TimePoint tickTime, std::string_view masterValue) const;
  // The channels of the event: 0 to the highest one chosen, as adcx.log records them.
  LogEventFacts Facts(core::TimePoint tickTime, std::string_view masterValue) const;

  LogDirectory& directory_;
  ValueLists& lists_;
  GraphPlot& graph_;
  const channels::TimingState& timing_;
  const channels::ChannelTable& table_;
  const channels::MasterfileEntries& masterfileEntries_;
  EventSink* sink_ = nullptr;
};

// The adcx.log record for channel k: timestamp, Masterfile value, channels 0 to k.
std::string ChannelsRecord(core::TimePoint tickTime, const std::string& masterValueText,
                           const channels::ChannelTable& table, int lastChannel);

// Seconds of the timing values as exact microseconds.
std::int64_t MicrosOf(double seconds);

}  // namespace logging
