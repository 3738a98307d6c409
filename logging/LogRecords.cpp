/*
 * Decides whether a log is due at a step, composes the event's lines and hands them to AppendEvent
 * in one go. WriteLogRecords sets the next log time first and passes the values on to the lists,
 * the graph and the sink only after a successful write. Lines and Facts both read the channel
 * table's log flags, where 1 means chosen, so the table must not change between them.
 */
#include "logging/LogRecords.h"

#include <cmath>
#include <vector>

#include "core/ChannelCount.h"
#include "core/TimeText.h"
#include "logging/LogLine.h"

namespace logging {

std::int64_t MicrosOf(double seconds) {
  // Held to what 64-bit microseconds can count (about 292,000 years), so that sums stay defined.
  constexpr double kLimit = 9e12;
  if (!(seconds > -kLimit)) seconds = -kLimit;  // also NaN
  if (seconds > kLimit) seconds = kLimit;
  // Rounding rather than truncating makes 0.1 s exactly 100000, although 0.1 has no exact binary
  // form.
  return std::llround(seconds * 1e6);
}

std::string ChannelsRecord(core::TimePoint tickTime, const std::string& masterValueText,
                           const channels::ChannelTable& table, int lastChannel) {
  std::vector<std::string> fields;
  // Channels 0 to lastChannel are lastChannel + 1 fields; the time and the Masterfile value make
  // two more.
  fields.reserve(static_cast<std::size_t>(lastChannel) + 3);
  fields.push_back(core::TimeText(tickTime));
  fields.push_back(masterValueText);
  for (int k = 0; k <= lastChannel; ++k)
    fields.push_back(table.channels[static_cast<std::size_t>(k)].unitText.LogForm());
  return ColumnRecord(fields);
}

std::vector<EventLine> LogRecordWriter::Lines(core::TimePoint tickTime,
                                              std::string_view masterValue) const {
  std::vector<EventLine> lines;
  lines.push_back({kMasterLogFile, core::TimeText(tickTime)});
  lines.push_back({kMasterValueLogFile, std::string(masterValue)});
  if (table_.logFlag[0] == 1)
    lines.push_back({kChannel0LogFile, table_.channels[0].unitText.LogForm()});
  // Each chosen channel gives a record of its own, reaching from channel 0 up to it. With 2 and 5
  // chosen, two records are made, of 5 and 8 fields.
  for (int k = 1; k < core::kChannelCount; ++k) {
    if (table_.logFlag[static_cast<std::size_t>(k)] != 1) continue;
    lines.push_back(
        {kChannelsLogFile, ChannelsRecord(tickTime, std::string(masterValue), table_, k)});
  }
  return lines;
}

// The next log time is derived from the next step time, which the caller has already moved on;
// taking one step off undoes that. With 10 s steps, a 60 s log time and a step scheduled for
// 12:00:00, it is 12:00:10 + 60 s - 10 s = 12:01:00.
LogEvent LogRecordWriter::WriteLogRecords(core::TimePoint tickTime, LoggerState& state,
                                          std::string_view masterValue) {
  LogEvent event;
  if (!state.nextLogTime.ReachedAt(tickTime)) return event;
  event.due = true;
  EventWrite write = AppendEvent(directory_, Lines(tickTime, masterValue));
  event.written = write.written;
  event.files = std::move(write.files);
  // The scheduled time of this step plus one log time, whether or not the event was written.
  state.nextLogTime = state.nextStepTime.Time().PlusMicros(MicrosOf(timing_.logTimeSeconds) -
                                                           MicrosOf(timing_.stepSeconds));
  event.nextLogTime = state.nextLogTime.Floor();
  // The next log time has already moved on, so a failed event is not tried again at the next step.
  if (!event.written) return event;
  TrimList(lists_.list3);
  TrimList(lists_.list4);
  lists_.list3.Add(std::string(masterValue));
  const channels::Channel& channel0 = table_.channels[0];
  if (table_.logFlag[0] == 1) {
    lists_.list4.Add(channel0.unitText.Display());
    graph_.EnsureLoaded(timing_.stepSeconds, masterfileEntries_.masterStepCount, channel0);
    graph_.LiveTrace(timing_.stepSeconds, channel0.unitText.Number());
  }
  if (sink_) sink_->LogEventWritten(Facts(tickTime, masterValue));
  return event;
}

LogEventFacts LogRecordWriter::Facts(core::TimePoint tickTime, std::string_view masterValue) const {
  LogEventFacts facts{tickTime, std::string(masterValue), {}};
  // Starting at -1 leaves the channel list empty when none is chosen. With 0 and 3 chosen,
  // channels 1 and 2 are included too.
  int last = table_.logFlag[0] == 1 ? 0 : -1;
  for (int k = 1; k < core::kChannelCount; ++k)
    if (table_.logFlag[static_cast<std::size_t>(k)] == 1) last = k;
  for (int k = 0; k <= last; ++k) {
    const channels::Channel& channel = table_.channels[static_cast<std::size_t>(k)];
    facts.channels.push_back({k, channel.unitText.Number(), channel.unitText.Display()});
  }
  return facts;
}

}  // namespace logging
