#pragma once
// The logger: starting and stopping it, its share of every sampling tick (the Masterfile
// start, one step at most per tick, the log event of the step), and the colours that show
// which fields the current mode lets the operator edit.

#include <optional>
#include <string>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "logging/Colours.h"
#include "logging/Fields.h"
#include "logging/GraphPlot.h"
#include "logging/LogDirectory.h"
#include "logging/LogRecords.h"
#include "logging/LoggerState.h"
#include "logging/Masterfile.h"
#include "logging/ValueList.h"

namespace logging {

// The mode label (Label77) and the setpoint caption beside it (Label139), in one colour.
struct ModeDisplay {
  std::string text;
  Colour colour = kWhite;
};

struct StartResult {
  bool started = false;  // false: no Masterfile steps yet; nothing happened
  bool busy = false;     // the lists were emptied under the busy pointer
  std::string helpText;
  ModeDisplay mode;
  std::string linkText;     // Label54, grey
  std::string graphSource;  // the graph's source caption (Label19)
};

struct StopResult {
  ModeDisplay mode;
  std::vector<FieldColour> fields;  // the setpoint editable again; Label54 white too
};

struct StepOutcome {
  enum class Kind { None, Empty, Exhausted, Entry };
  Kind kind = Kind::None;
  std::string masterValueText;          // Entry: the setpoint field (Text8) shows it
  std::optional<std::string> helpText;  // the backup reminder, or what failed
  std::vector<FieldColour> fields;      // Exhausted: setpoint white, next point grey
  LogEvent log;                         // Entry: the log event of the step
  FileReport files;
};

struct TickResult {
  std::string nextStepCaption;     // Label130
  std::string currentTimeCaption;  // Label132
  // Label46: lavender while the start is not reached, grey after a tick past it.
  std::optional<Colour> daValueBackground;
  bool channelZeroForced = false;  // LogFlag(0) set: Label27 green, Text13/29/45 grey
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
  // The colours of the mode; empties the activate caption where the mode says so.
  ModeColours ApplyModeColours(bool running);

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
  bool filesFailing_ = false;  // the help line shows a log file fault not yet mended
};

}  // namespace logging
