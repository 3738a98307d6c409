/*
 * Keeps the setpoint schedule: writes its first entry, appends linear ramps, ties the entries to a
 * start time and reloads the list from the file. ActivateInitial comes first: it enables list1 and
 * sets the entry count, and ClickAddToMaster does nothing while that count is zero. Each
 * successful composition runs from the last point to the next one, which then becomes the last.
 * The start, the next step and log times and the step number go into state shared with the logger.
 * The reader keeps an index of the file, so activation and composition drop it around their
 * changes.
 */
#include "logging/Masterfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "core/TimeText.h"
#include "logging/LogLine.h"
#include "logging/LogRecords.h"
#include "logging/LogTexts.h"

namespace logging {

namespace {

// The ramp text goes to the file in pieces of about this size, so a long ramp is never held in
// memory whole.
constexpr std::size_t kRampChunk = 1 << 20;

// An entry as the list shows it: a number as its number text, any other text as it is.
std::string ShownEntry(const std::string& item) {
  std::optional<double> number = core::ReadNumber(item);
  return number && std::isfinite(*number) ? core::NumberText(*number) : item;
}

core::TimePoint PointOf(std::int64_t day, std::int64_t secondOfDay) {
  return core::TimePoint::FromSeconds(day * core::kSecondsPerDay + secondOfDay);
}

// Rounds down for negative values too, for a positive divisor, so the second of the day left over
// is never negative: second -1 gives day -1 and 86399 left, where plain division would give day 0
// and -1.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

Masterfile::Masterfile(LogDirectory& directory, MasterReader& reader, ValueLists& lists,
                       LoggerState& state, channels::GlobalState& global,
                       channels::TimingState& timing, channels::OutputStage& output,
                       const core::LocalDateTime& now)
    : startDate(core::DayOf(now)),
      startTime(core::SecondOfDay(now)),
      lastDate(startDate),
      lastTime(startTime),
      nextDate(startDate),
      nextTime(startTime),
      directory_(directory),
      reader_(reader),
      lists_(lists),
      state_(state),
      global_(global),
      timing_(timing),
      output_(output) {
  // Sets the same dates and times again, but also the stored start and the next step and log times
  // in the shared state, which the initializers do not reach.
  StartAt(now);
}

void Masterfile::StartAt(const core::LocalDateTime& now) {
  startDate = lastDate = nextDate = core::DayOf(now);
  startTime = lastTime = nextTime = core::SecondOfDay(now);
  state_.storedStartDate = startDate;
  state_.storedStartTime = startTime;
  state_.nextStepTime.Reset(PointOf(startDate, startTime));
  state_.nextLogTime = PointOf(startDate, startTime);
}

std::string Masterfile::LastDateText() const { return core::DateText(lastDate); }
std::string Masterfile::LastTimeText() const { return core::TimeOfDayText(lastTime); }
std::string Masterfile::LastValueText() const { return core::NumberText(lastValue); }

ComposerState Masterfile::FieldState(const core::LocalDateTime& now) const {
  // The values are matched to the fields of ComposerState by position, so the order here must
  // follow the order there.
  return {global_.loggerRunning,
          StartsNewMasterfile(),
          global_.masterStepCount,
          state_.storedStartDate,
          state_.storedStartTime,
          startUnitValue,
          lastValue,
          nextValue,
          nextDate,
          nextTime,
          now};
}

void Masterfile::ZeroOutput() { output_.Zero(); }

// ActivateInitial tests the same two conditions to choose its path, so a change to one needs the
// same change in the other.
bool Masterfile::StartsNewMasterfile() const {
  return !global_.loggerRunning && lists_.list1.Empty();
}

// An empty list1 means a new Masterfile; otherwise the existing entries get a new start time, if
// there is more than one of them. While the logger runs nothing is touched and the result stays
// Ignored.
ActivateResult Masterfile::ActivateInitial(const core::LocalDateTime& now) {
  ActivateResult result;
  if (global_.loggerRunning) return result;
  lists_.list1.SetEnabled(true);
  auto takeStart = [this] {
    lastDate = startDate;
    lastTime = startTime;
    state_.storedStartDate = lastDate;
    state_.storedStartTime = lastTime;
    core::TimePoint start = PointOf(lastDate, lastTime);
    state_.nextStepTime.Reset(start);
    state_.nextLogTime = start;
    // A new schedule, or the same one on a new time base, is followed from its first entry.
    state_.stepNumber = 1;
    return start;
  };

  if (lists_.list1.Empty()) {
    result.busy = true;
    // Archiving comes before any deletion, and a failure returns before RemoveFiles, so the files
    // that could not be moved stay where they are.
    if (FinishedRun run = FindFinishedRun(directory_); !run.Empty()) {
      ArchiveResult archived = ArchiveFinishedRun(directory_, run, now);
      result.archiveFolder = archived.folder;
      result.archived = archived.moved;
      result.notArchived = archived.stayed;
      if (archived.failure) {
        result.files.Add(archived.failure);
        result.kind = ActivateResult::Kind::Failed;
        result.helpText = result.files.Text();
        // An archive that failed halfway may already have moved the Masterfile; its entry count
        // must then go too, or Add to Master would still be offered for a file that is no longer
        // there.
        if (std::find(archived.moved.begin(), archived.moved.end(), kMasterFile) !=
            archived.moved.end())
          ForgetMasterfile();
        return result;
      }
    }
    // What is left holds no data; a file that got some meanwhile stays for the next question.
    result.files = RemoveFiles(true);
    reader_.Forget();
    FileKind kind;
    const std::string masterPath = directory_.PathOf(kMasterFile);
    // No error from Status means something still stands at the path, and AppendLine would add to
    // it instead of starting a new file.
    if (!directory_.Files().Status(masterPath, kind)) {
      // The old entries would stay in front of the new ones: keep the old Masterfile whole.
      if (kind != FileKind::Regular) {
        // RemoveFiles passes over whatever is not a regular file without reporting it, so the
        // reason is made up here from the kind found.
        std::errc reason = kind == FileKind::Link        ? std::errc::too_many_symbolic_link_levels
                           : kind == FileKind::Directory ? std::errc::is_a_directory
                                                         : std::errc::file_exists;
        result.files.Add(FileFailure{FileAction::Delete, masterPath, std::make_error_code(reason)});
      }
      result.kind = ActivateResult::Kind::Failed;
      result.helpText = result.files.Text();
      return result;
    }
    if (auto failure = directory_.AppendLine(kMasterFile, NumberForm(startUnitValue))) {
      result.files.Add(failure);
      // With a count of zero, ClickAddToMaster returns without composing.
      global_.masterStepCount = 0;
      result.kind = ActivateResult::Kind::Failed;
      result.helpText = result.files.Text();
      return result;
    }
    global_.masterStepCount = 1;
    addShown = true;
    lists_.list1.SetData(ListData::Composed);
    // This item also makes list1 non-empty, so the next click takes the new start time path
    // instead of starting another Masterfile.
    lists_.list1.Add(core::NumberText(startUnitValue));
    lastValue = startUnitValue;
    result.nextLogTime = takeStart();
    result.kind = ActivateResult::Kind::NewMasterfile;
    // Leftovers that could not be deleted do not undo the new Masterfile; they only show in the
    // help text.
    if (!result.files.Ok()) result.helpText = result.files.Text();
    return result;
  }

  if (global_.masterStepCount > 1) {
    // Must run before the last point is moved below, because it sets the last date and time back
    // to the start. With a start at 10:00:00, 60 s steps and 5 entries, the last entry falls on
    // 10:04:00 and the last and next points move to 10:05:00.
    core::TimePoint start = takeStart();
    timing_.TakeStepSeconds();
    // One step after the time of the last entry.
    core::TimePoint end = start.PlusMicros(MicrosOf(timing_.stepSeconds) * global_.masterStepCount);
    std::int64_t seconds = end.WholeSeconds();
    nextDate = lastDate = FloorDiv(seconds, core::kSecondsPerDay);
    nextTime = lastTime = seconds - nextDate * core::kSecondsPerDay;
    result.kind = ActivateResult::Kind::NewStarttime;
    return result;
  }
  result.kind = ActivateResult::Kind::Unchanged;
  return result;
}

ComposeResult Masterfile::ClickAddToMaster() {
  if (global_.masterStepCount <= 0) return {};
  ComposeResult result = ComposeMasterfile();
  // The help line keeps the updating text unless the composition wrote its own.
  if (!result.helpText) result.helpText = std::string(kUpdatingMasterfileText);
  return result;
}

// Every check comes before the output is zeroed and the file opened, so a refused ramp leaves the
// schedule, the file and the last point as they were.
ComposeResult Masterfile::ComposeMasterfile() {
  ComposeResult result;
  result.ran = true;
  if (!lists_.list1.Enabled()) {
    result.helpText = std::string(kInitValueMissingText);
    return result;
  }
  result.busy = true;
  activateAction = ActivateAction::NewStarttime;
  // The ramp starts from the number the label's text reads back as; lastValue serves only when
  // that text is no number.
  const double last = core::ReadNumber(LastValueText()).value_or(lastValue);
  const double next = nextValue;
  const double difference = next - last;
  // Two finite values can still lie too far apart for a double: from 1e308 to -1e308 the
  // difference overflows to infinity.
  if (!std::isfinite(difference)) {
    result.helpText = "Cannot add a ramp from " + core::NumberText(last) + " to " +
                      core::NumberText(next) + ": the step between them is too large.";
    return result;
  }
  const std::int64_t spanMicros =
      (PointOf(nextDate, nextTime).micros - PointOf(lastDate, lastTime).micros);
  const std::int64_t stepMicros = MicrosOf(timing_.stepSeconds);
  // Keeps the division below from a zero step, and also turns away a next point that is before the
  // last one or less than one step after it.
  if (stepMicros <= 0 || spanMicros < stepMicros) return result;
  // Whole steps only: a span of 150 s with 60 s steps gives 2 entries. The second still has the
  // full next value, and stepInterval keeps 150 s over 2 entries, not 60 s each.
  const std::int64_t count = spanMicros / stepMicros;
  // Subtracting on the limit's side cannot overflow, and the check keeps the new count small
  // enough for the cast to int further down.
  if (count > kMaxMasterfileEntries - global_.masterStepCount) {
    result.helpText = "Cannot add " + std::to_string(count) +
                      " items: MasterAD.log holds at most " +
                      std::to_string(kMaxMasterfileEntries) + " values.";
    return result;
  }
  ZeroOutput();
  std::optional<FileFailure> failure = AppendRamp(count, last, difference);
  // Dropped on failure as well, since bytes may have been written and cut off again by then.
  reader_.Forget();
  if (failure) {
    result.files.Add(failure);
    result.helpText = result.files.Text();
    return result;
  }
  global_.masterStepCount += static_cast<int>(count);
  stepInterval = StepInterval{spanMicros, count};
  result.added = count;
  result.helpText = ItemsAddedText(count);
  // Only a ramp that is wholly written moves the last point, so after a failure the same click
  // composes the same ramp again.
  lastDate = nextDate;
  lastTime = nextTime;
  lastValue = next;
  lists_.list1.SetData(ListData::Composed);
  return result;
}

// The first point is not written, as the schedule already ends with it. From 0 with a difference
// of 10 and a count of 4, the entries are 2.5, 5, 7.5 and 10.
std::optional<FileFailure> Masterfile::AppendRamp(std::int64_t count, double first,
                                                  double difference) {
  std::unique_ptr<AppendFile> file;
  if (auto failure = directory_.OpenAppend(kMasterFile, file)) return failure;
  const std::string path = directory_.PathOf(kMasterFile);
  // All or nothing: a composition that fails leaves the file as it was.
  auto fail = [&](FileAction action, std::error_code error) {
    // Cutting back needs the file still open, so it comes before Close.
    file->CutBack();
    file->Close();
    return FileFailure{action, path, error};
  };
  // Starts with the line end the file may lack, so the first new entry does not run on from the
  // last old one.
  std::string buffer(directory_.MissingLineEnd(kMasterFile, *file));
  // The size is checked after an entry is added, so the buffer passes the limit by a little; the
  // extra room avoids growing it then.
  buffer.reserve(kRampChunk + 64);
  const double steps = static_cast<double>(count);
  // The entries are as precise as the larger end point, and no more.
  const core::PrecisionOf precision(std::max(std::fabs(first), std::fabs(first + difference)));
  for (std::int64_t i = 1; i <= count; ++i) {
    double entry = first + static_cast<double>(i) * difference / steps;
    // i x difference may overflow on its way to a value that lies between the two points.
    if (!std::isfinite(entry)) entry = first + difference * (static_cast<double>(i) / steps);
    buffer += core::ValueText(precision.Round(entry), global_.digits);
    buffer += kLineEnd;
    if (buffer.size() >= kRampChunk) {
      if (std::error_code error = file->Write(buffer)) return fail(FileAction::Write, error);
      buffer.clear();
    }
  }
  if (std::error_code error = file->Write(buffer)) return fail(FileAction::Write, error);
  // Success is reported, and the entry count raised, only after the sync.
  if (std::error_code error = file->Sync()) return fail(FileAction::Sync, error);
  if (std::error_code error = file->Close()) return FileFailure{FileAction::Close, path, error};
  return std::nullopt;
}

// Takes back what ActivateInitial and ComposeMasterfile set up. list1 needs no clearing, because
// the one caller gets here only when it is empty.
void Masterfile::ForgetMasterfile() {
  // The entries went with the file: nothing is left to add to, to start or to follow.
  global_.masterStepCount = 0;
  addShown = false;
  activateAction = ActivateAction::Initial;
  stepInterval.reset();
  reader_.Forget();
}

FileReport Masterfile::ClearLogDirectory() { return RemoveFiles(false); }

FileReport Masterfile::RemoveFiles(bool emptyOnly) {
  FileReport report;
  const std::string& directory = directory_.Path();
  std::vector<DirectoryEntry> entries;
  if (std::error_code error = directory_.Files().List(directory, entries)) {
    // A log directory that does not exist has nothing to delete and counts as success.
    if (error != std::errc::no_such_file_or_directory)
      report.Add(FileFailure{FileAction::List, directory, error});
    return report;
  }
  for (const DirectoryEntry& entry : entries) {
    if (entry.kind != FileKind::Regular) continue;
    if (emptyOnly && MayHoldData(directory_.Files(), directory_.PathOf(entry.name))) continue;
    std::error_code error = directory_.Files().Remove(directory, entry.name);
    // A file that vanished since the listing is as good as deleted. Other failures are collected
    // and the loop goes on to the next file.
    if (error && error != std::errc::no_such_file_or_directory)
      report.Add(FileFailure{FileAction::Delete, directory_.PathOf(entry.name), error});
  }
  return report;
}

MasterEntry Masterfile::ReadMasterEntry(std::int64_t n) {
  return reader_.ReadMasterEntry(n, global_.digits);
}

ReloadResult Masterfile::DoubleClickList1() {
  ReloadResult result;
  if (!lists_.list1.Enabled()) return result;
  if (global_.loggerRunning) {
    ValueLists::FollowSelection(lists_.list1, lists_.list2);
    return result;
  }
  result.reloaded = true;
  ZeroOutput();
  lists_.list1.Clear();
  // One entry more than the trim limit is enough to leave the list as adding the whole file would,
  // without reading the text of every entry.
  const auto kept = static_cast<std::int64_t>(ValueList::kTrimAbove + 1);
  MasterEntries entries = reader_.ReadLastEntries(kept);
  for (const std::string& item : entries.last) lists_.list1.Add(ShownEntry(item));
  // Adding the whole file one by one ends with the trim's selection of the then last entry.
  if (entries.total > kept) lists_.list1.Select(static_cast<int>(ValueList::kTrimAbove) - 1);
  // After a failed read there are no entries, so list1 stays cleared and the help text says why.
  if (entries.failure) {
    result.files.Add(entries.failure);
    result.helpText = result.files.Text();
  }
  return result;
}

}  // namespace logging
