#pragma once
// The setpoint schedule MasterAD.log: the composer's values, starting a new
// Masterfile or a new start time, appending ramps, clearing the log directory, and the entry
// of a step. Dates are day numbers, times seconds of the day (core/TimeText.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "logging/ComposerFields.h"
#include "logging/FileReport.h"
#include "logging/LogArchive.h"
#include "logging/LogDirectory.h"
#include "logging/LogTexts.h"
#include "logging/LoggerState.h"
#include "logging/MasterReader.h"
#include "logging/StepTime.h"
#include "logging/ValueList.h"

namespace logging {

// What the activate button does next; hidden while the mode gives it nothing to do.
enum class ActivateAction { Initial, NewStarttime, Hidden };

struct ActivateResult {
  enum class Kind {
    Ignored,        // the logger runs
    NewMasterfile,  // the directory cleared, entry 1 written
    NewStarttime,   // the entries on a new time base; the next point one step after the last
    Unchanged,      // one entry: nothing more to do
    Failed,         // entry 1 could not be written; there is no Masterfile
  };
  Kind kind = Kind::Ignored;
  bool busy = false;
  std::optional<core::TimePoint> nextLogTime;  // NextLogTime, whole seconds
  FileReport files;
  std::optional<std::string> helpText;  // what failed, when something did
  std::string archiveFolder;            // where the finished run's log files went, if anywhere
  std::vector<std::string> archived;    // the files moved there
  std::vector<std::string> notArchived;  // the files an archive that failed left in place
};

struct ComposeResult {
  bool ran = false;  // false: no Masterfile yet, the click does nothing
  bool busy = false;
  std::int64_t added = 0;  // entries appended
  std::optional<std::string> helpText;
  FileReport files;
};

struct ReloadResult {
  bool reloaded = false;  // false: the logger runs; only the selections followed
  FileReport files;
  std::optional<std::string> helpText;
};

// The most entries a Masterfile takes: four months of 1 s steps, written in a few seconds; a
// ramp beyond it would hold the program up for minutes and fill the disk.
inline constexpr int kMaxMasterfileEntries = 10'000'000;

class Masterfile {
 public:
  Masterfile(LogDirectory& directory, MasterReader& reader, ValueLists& lists, LoggerState& state,
             channels::GlobalState& global, channels::TimingState& timing,
             channels::OutputStage& output, const core::LocalDateTime& now);

  // The composer's values as its fields and labels hold them.
  std::int64_t startDate;     // Text1
  std::int64_t startTime;     // Text2
  double startUnitValue = 0;  // Text3
  std::int64_t lastDate;      // Label73
  std::int64_t lastTime;      // Label74
  double lastValue = 0;       // Label75
  std::int64_t nextDate;      // Text10
  std::int64_t nextTime;      // Text11
  double nextValue = 0;       // Text12
  // Time between two steps, from the last composition that appended entries.
  std::optional<StepInterval> stepInterval;                 // StepInterval
  ActivateAction activateAction = ActivateAction::Initial;  // Label76
  bool addShown = false;  // "Add to Master" offered: a Masterfile exists (Label62)

  // The program's start: every date and time of the schedule, and the next step and log
  // times, at `now`.
  void StartAt(const core::LocalDateTime& now);

  std::string LastDateText() const;
  std::string LastTimeText() const;
  std::string LastValueText() const;

  // What the composer's field rules read (logging/ComposerFields.h), at `now`.
  ComposerState FieldState(const core::LocalDateTime& now) const;

  // Whether "Activate Initial " now starts a new Masterfile (and so clears the directory).
  bool StartsNewMasterfile() const;
  const LogDirectory& Directory() const { return directory_; }
  // The files a new Masterfile would archive.
  FinishedRun FinishedRunFiles() const { return FindFinishedRun(directory_); }
  // A click on "Activate Initial " / "New Starttime", at `now`. Both start the schedule from
  // its first entry. A new Masterfile first moves a finished run's files to the archive; when
  // that fails nothing else happens, but a Masterfile that went is no longer one.
  ActivateResult ActivateInitial(const core::LocalDateTime& now);
  // A click on "Add to Master": with a Masterfile, the updating text, then ComposeMasterfile.
  ComposeResult ClickAddToMaster();
  // A linear ramp from the last point to the next one, one entry per step.
  ComposeResult ComposeMasterfile();
  // Deletes the regular files directly inside the log directory, never through a link.
  FileReport ClearLogDirectory();
  // Entry n of the file now, cut to Digits characters.
  MasterEntry ReadMasterEntry(std::int64_t n);
  // A double click on list1: stopped, the output to 0 V and the list read anew from the
  // file; logging, list2 follows list1's selection.
  ReloadResult DoubleClickList1();

 private:
  void ZeroOutput();
  // The state of no Masterfile, after the file went into the archive.
  void ForgetMasterfile();
  // The regular files directly inside the log directory; with `emptyOnly` only those that are
  // known to hold nothing.
  FileReport RemoveFiles(bool emptyOnly);
  std::optional<FileFailure> AppendRamp(std::int64_t count, double first, double difference);

  LogDirectory& directory_;
  MasterReader& reader_;
  ValueLists& lists_;
  LoggerState& state_;
  channels::GlobalState& global_;
  channels::TimingState& timing_;
  channels::OutputStage& output_;
};

}  // namespace logging
