#pragma once
// Everything of logging in one place, wired to the shared state it uses: the log directory,
// the Masterfile, the logger, the four value lists and the graph's plot.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "logging/FileSystem.h"
#include "logging/GraphPlot.h"
#include "logging/LogDirectory.h"
#include "logging/LogRecords.h"
#include "logging/Logger.h"
#include "logging/LoggerState.h"
#include "logging/MasterReader.h"
#include "logging/Masterfile.h"
#include "logging/ValueList.h"

namespace logging {

class LogSystem {
 public:
  // `now` is the program's start: the start fields and the next step and log times.
  LogSystem(FileSystem& files, std::string base, channels::GlobalState& global,
            channels::TimingState& timing, channels::ChannelTable& table,
            channels::ControlState& control, channels::OutputStage& output,
            const core::LocalDateTime& now)
      : directory(files, std::move(base)),
        reader(directory),
        records(directory, lists, graph, timing, table, global),
        masterfile(directory, reader, lists, state, global, timing, output, now),
        logger(masterfile, records, lists, graph, state, directory, global, timing, table,
               control) {}
  LogSystem(const LogSystem&) = delete;
  LogSystem& operator=(const LogSystem&) = delete;

  // Start-up: the log directory is created when it is missing.
  std::optional<FileFailure> Start() { return directory.Ensure(); }

  LogDirectory directory;
  ValueLists lists;
  GraphPlot graph;
  LoggerState state;
  MasterReader reader;
  LogRecordWriter records;
  Masterfile masterfile;
  Logger logger;
};

// The logging state by name ("StartReached", "StepNumber", "NextStepTime", "NextLogTime",
// "MasterValueText", "MasterStepCount", "StepInterval" in seconds, "GraphSource",
// "LogDirectory"), as text; nothing for another name.
std::optional<std::string> LogStateValue(const LogSystem& system,
                                         const channels::GlobalState& global,
                                         std::string_view name);
std::vector<std::string> LogStateNames();

}  // namespace logging
