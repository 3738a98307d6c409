#pragma once
// The logger: starting and stopping it, its share of every sampling tick (the Masterfile
// start, one step at most per tick, the log event of the step), and which fields the current
// mode lets the operator edit.

#include <optional>
#include <string>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "logging/EventSink.h"
#include "logging/Fields.h"
#include "logging/GraphPlot.h"
#include "logging/LogDirectory.h"
#include "logging/LogRecords.h"
#include "logging/LoggerState.h"
#include "logging/Masterfile.h"
#include "logging/ValueList.h"

namespace logging {

// What the logger does with the setpoint: follows the Masterfile, or leaves it to the operator.
enum class LoggerMode { Listlog, Manual };

// The DA value while the Masterfile runs: waiting for its start, or set by the logger.
enum class OutputState { AwaitingStart, Locked };

struct StartResult {
  bool started = false;  // false: no Masterfile steps yet; nothing happened
  bool busy = false;     // the lists were emptied under the busy pointer
  std::string helpText;
  LoggerMode mode = LoggerMode::Listlog;
  bool linkOn = false;  // the link forced on and locked
};

struct StopResult {
  LoggerMode mode = LoggerMode::Manual;
  std::vector<FieldLock> fields;  // the setpoint editable again; the link too
};

struct StepOutcome {
  enum class Kind { None, Empty, Exhausted, Entry };
  Kind kind = Kind::None;
  std::string masterValueText;          // Entry: the setpoint field shows it
  std::optional<std::string> helpText;  // the backup reminder, or what failed
  std::vector<FieldLock> fields;        // Exhausted: setpoint open, next point locked
  LogEvent log;                         // Entry: the log event of the step
  FileReport files;
};

struct TickResult {
  core::TimePoint nextStepTime;  // NextStepTime, whole seconds
  core::TimePoint currentTime;   // the tick's time
  std::optional<OutputState> output;
  bool channelZeroForced = false;  // LogFlag(0) set: channel 0 chosen and locked
  StepOutcome step;
};

class Logger {
 public:
  Logger(Masterfile& masterfile, LogRecordWriter& records, ValueLists& lists, GraphPlot& graph,
         LoggerState& state, LogDirectory& directory, channels::GlobalState& global,
         const channels::TimingState& timing, channels::ChannelTable& table,
         channels::ControlState& control)
      : masterfile_(masterfile),
        records_(records),
        lists_(lists),
        graph_(graph),
        state_(state),
        directory_(directory),
        global_(global),
        timing_(timing),
        table_(table),
        control_(control) {}

  // The menu "&Start logger".
  StartResult StartLogger();
  // The menu "&Stop Logger".
  StopResult StopLogger();
  // Whether the stored start is past: a later day, or today and a second after it.
  bool StartReached(const core::LocalDateTime& now);
  // The logger's share of a tick; `running` is LoggerRunning.
  TickResult LoggerTick(const core::LocalDateTime& now, bool running);
  // The fields the mode locks; hides the activate button where the mode says so.
  ModeLocks ApplyModeColours(bool running);
  // Stopped, waiting for the Masterfile start, logging, past the Masterfile's last entry, or
  // failing while the last log event could not be written.
  LoggerPhase Phase(bool running) const;
  // What failed in the last log event; empty once an event is written whole again.
  const std::string& LogFailure() const { return logFailure_; }

 private:
  StepOutcome Step(std::int64_t n, core::TimePoint tickTime);
  // The setpoint an entry gives, or nothing when it is no number the law can take.
  std::optional<double> UsableSetpoint(std::string_view entry) const;
  StepInterval CurrentInterval() const;

  Masterfile& masterfile_;
  LogRecordWriter& records_;
  ValueLists& lists_;
  GraphPlot& graph_;
  LoggerState& state_;
  LogDirectory& directory_;
  channels::GlobalState& global_;
  const channels::TimingState& timing_;
  channels::ChannelTable& table_;
  channels::ControlState& control_;
  std::string logFailure_;     // the last log event was not written, and why
  bool usedUp_ = false;        // the last step found no entry left
};

}  // namespace logging
