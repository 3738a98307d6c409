/*
 * Runs the logger from start to stop, taking at most one Masterfile entry per tick. StartReached
 * must be called to refresh the start flag, since LoggerTick only reads it. A due tick advances
 * the step time and calls Step, which reads the entry, checks it as a setpoint, has the log
 * records written and then puts the setpoint in force. Step also keeps the used-up and log failure
 * marks that Phase reports. ApplyModeColours derives the field locks from the running flag and the
 * number of Masterfile entries.
 */
#include "logging/Logger.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/NumberText.h"
#include "core/TimeText.h"
#include "logging/LogTexts.h"

namespace logging {

namespace {

// Which groups a mode locks: true is locked.
struct ModeRow {
  bool start;     // start date and time
  bool settings;  // the settings a Masterfile fixes
  bool next;      // the next point
  bool hideActivate;
};

// Logging; stopped with no Masterfile, with its start entry only, with composed entries.
constexpr std::array<ModeRow, 4> kModeRows = {{
    {true, true, false, true},
    {false, false, true, false},
    {true, true, false, true},
    {false, true, false, false},
}};

constexpr std::array<Field, 2> kStartFields = {Field::StartDate, Field::StartTime};
constexpr std::array<Field, 8> kLockedFields = {
    Field::StartUnitValue, Field::StepTime, Field::Digits,          Field::ManualOutput,
    Field::Setpoint,       Field::DaOffset, Field::StepsPerLogtime, Field::StepUnit};
constexpr std::array<Field, 3> kNextFields = {Field::NextDate, Field::NextTime,
                                              Field::NextUnitValue};

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// Gives nothing for text that is no number, for infinity or NaN, and for a value SetpointFits
// refuses with channel 0's current reading and multiplicator. A negative number counts as 0 before
// that check, so "-5" is tried as 0.
std::optional<double> Logger::UsableSetpoint(std::string_view entry) const {
  std::optional<double> value = core::ReadNumber(entry);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  const double setpoint = *value < 0 ? 0 : *value;
  const channels::Channel& channel0 = table_.channels[0];
  if (!channels::SetpointFits(setpoint, channel0.unitText.Number(), channel0.scaleMultiplicator))
    return std::nullopt;
  return setpoint;
}

StartResult Logger::StartLogger() {
  StartResult result;
  // A count of 1 is the start entry alone, with no step to run, so nothing is changed.
  if (global_.masterStepCount <= 1) return result;
  result.started = true;
  graph_.graphSource = true;
  lists_.list2.SetEnabled(true);
  lists_.list3.SetEnabled(true);
  lists_.list4.SetEnabled(true);
  result.mode = LoggerMode::Listlog;
  result.helpText = kLoggerActivatedText;
  control_.linkOn = true;
  result.linkOn = true;
  // A start while already running still switches the link and the lists on, but must not clear the
  // lists or the used-up mark of the run in progress.
  if (!global_.loggerRunning) {
    global_.loggerRunning = true;
    usedUp_ = false;
    if (!lists_.list1.Empty()) {
      result.busy = true;
      result.helpText = kInteractiveActivatedText;
      lists_.list1.Clear();
      lists_.list2.Clear();
    }
    lists_.list1.SetData(ListData::None);
    lists_.list2.SetData(ListData::None);
  }
  return result;
}

// The link and the enabled state of the lists stay as they are; only the running flag and the data
// marks of lists 1 and 2 change.
StopResult Logger::StopLogger() {
  global_.loggerRunning = false;
  lists_.list1.SetData(ListData::None);
  lists_.list2.SetData(ListData::None);
  return {LoggerMode::Manual, {{Field::Setpoint, false}}};
}

// The time comparison is strict: at exactly the stored second of the start day the start is not
// yet reached.
bool Logger::StartReached(const core::LocalDateTime& now) {
  const std::int64_t today = core::DayOf(now);
  state_.startReached =
      state_.storedStartDate < today ||
      (state_.storedStartDate == today && state_.storedStartTime < core::SecondOfDay(now));
  return state_.startReached;
}

StepInterval Logger::CurrentInterval() const {
  if (masterfile_.stepInterval) return *masterfile_.stepInterval;
  return {MicrosOf(timing_.stepSeconds), 1};
}

TickResult Logger::LoggerTick(const core::LocalDateTime& now, bool running) {
  TickResult result;
  // Read before the advance below, so a tick that takes a step reports the time that step was
  // scheduled for.
  result.nextStepTime = state_.nextStepTime.Time().Floor();
  const core::TimePoint tickTime = core::TimePoint::FromLocal(now);
  result.currentTime = tickTime;
  if (!state_.startReached) {
    result.output = OutputState::AwaitingStart;
    return result;
  }
  if (!running) return result;
  // Set before the step, so that the log lines written in this same tick include channel 0.
  table_.logFlag[0] = 1;
  result.channelZeroForced = true;
  // One step a tick at most: a late logger catches up one tick at a time.
  if (state_.nextStepTime.Time().ReachedAt(tickTime)) {
    // Must come before Step: the log writer computes the next log time from the advanced step
    // time.
    state_.nextStepTime.Advance(CurrentInterval());
    TrimList(lists_.list1);
    TrimList(lists_.list2);
    result.step = Step(state_.stepNumber, tickTime);
    // Counts up whatever the outcome, also after an empty or exhausted read.
    ++state_.stepNumber;
  }
  result.output = OutputState::Locked;
  return result;
}

// Only an entry goes on to the lists, the log and the setpoint. The other two kinds return early
// and leave the setpoint and the last value text as they were.
StepOutcome Logger::Step(std::int64_t n, core::TimePoint tickTime) {
  StepOutcome outcome;
  MasterEntry entry = masterfile_.ReadMasterEntry(n);
  switch (entry.kind) {
    case MasterEntry::Kind::Empty:
      outcome.kind = StepOutcome::Kind::Empty;
      lists_.SetData(ListData::None);
      if (entry.failure) {
        outcome.files.Add(entry.failure);
        outcome.helpText = outcome.files.Text();
      }
      return outcome;
    case MasterEntry::Kind::Exhausted:
      outcome.kind = StepOutcome::Kind::Exhausted;
      usedUp_ = true;
      lists_.SetData(ListData::None);
      outcome.fields = {{Field::Setpoint, false},
                        {Field::NextDate, true},
                        {Field::NextTime, true},
                        {Field::NextUnitValue, true}};
      outcome.helpText = BackupReminderText(directory_.Path());
      return outcome;
    case MasterEntry::Kind::Entry:
      break;
  }
  outcome.kind = StepOutcome::Kind::Entry;
  // Entries can follow after the Masterfile was used up; the first one read ends that phase.
  usedUp_ = false;
  // Kept as read even when it gives no setpoint. With "abc" read and 20 in force, this text is
  // "abc" while the log gets the text of 20.
  state_.masterValueText = entry.text;
  outcome.masterValueText = entry.text;
  lists_.list1.Add(entry.text);
  lists_.list2.Add(table_.channels[0].unitText.Display());
  std::vector<std::string> help;
  const std::optional<double> setpoint = UsableSetpoint(entry.text);
  if (!setpoint)
    help.push_back(
        UnusableEntryText(directory_.PathOf(kMasterFile), n, entry.text, control_.masterSetpoint));
  // The log holds the setpoint the output follows: an entry that gives none keeps the old one.
  outcome.log = records_.WriteLogRecords(
      tickTime, state_,
      setpoint ? entry.text : core::ValueText(control_.masterSetpoint, global_.digits));
  lists_.SetData(ListData::Stepped);
  if (setpoint) control_.masterSetpoint = *setpoint;
  if (!outcome.log.files.Ok()) {
    outcome.files.Add(outcome.log.files);
    help.push_back(outcome.files.Text());
  }
  if (outcome.log.due && !outcome.log.written) {
    // Stays set through steps where no log is due, and is cleared by the next event that is
    // written, which also adds the message that the files work again.
    logFailure_ = outcome.log.files.Text();
  } else if (outcome.log.written && !logFailure_.empty()) {
    help.emplace_back(kWrittenAgainText);
    logFailure_.clear();
  }
  if (!help.empty()) outcome.helpText = Join(help);
  return outcome;
}

// The order ranks the states: a log failure hides both waiting for the start and a used-up
// Masterfile.
LoggerPhase Logger::Phase(bool running) const {
  if (!running) return LoggerPhase::Stopped;
  if (!logFailure_.empty()) return LoggerPhase::Failing;
  if (!state_.startReached) return LoggerPhase::WaitingForStart;
  return usedUp_ ? LoggerPhase::UsedUp : LoggerPhase::Logging;
}

ModeLocks Logger::ApplyModeColours(bool running) {
  const int count = global_.masterStepCount;
  // Running takes row 0. Stopped, a count of 0 or less takes row 1, 1 takes row 2, and 2 or more
  // takes row 3, so a stopped logger with 5 entries locks the settings only.
  const ModeRow& row = kModeRows[running ? 0 : count <= 0 ? 1 : count == 1 ? 2 : 3];
  // The three groups are written through one running iterator, so their 2 + 8 + 3 fields must add
  // up to the field count; a field added to a group without raising the count stops the build.
  static_assert(kStartFields.size() + kLockedFields.size() + kNextFields.size() == kFieldCount);
  ModeLocks locks;
  auto lock = locks.fields.begin();
  for (Field field : kStartFields) *lock++ = {field, row.start};
  for (Field field : kLockedFields) {
    // The next "Activate Initial " starts a new Masterfile from the start value typed now.
    const bool open = field == Field::StartUnitValue && masterfile_.StartsNewMasterfile();
    *lock++ = {field, !open && row.settings};
  }
  for (Field field : kNextFields) *lock++ = {field, row.next};
  // Hides the action but never shows it again: the other rows leave the Masterfile's activate
  // action as it is.
  if (row.hideActivate) {
    masterfile_.activateAction = ActivateAction::Hidden;
    locks.activateHidden = true;
  }
  locks.channelZeroForced = running && state_.startReached;
  locks.outputLocked = !running;
  return locks;
}

}  // namespace logging
