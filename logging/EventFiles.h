#pragma once
// The per-event log files: one log event's lines go into all of its files or into none, so
// that line N of each file is the same event. At start a crash's cut-short event is taken back.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "logging/FileReport.h"
#include "logging/LogDirectory.h"

namespace logging {

// The files every log event writes, in the order it writes them. adcx.log is not among them:
// it takes a record only while a channel above 0 is chosen, and each record carries its time.
inline constexpr std::array<std::string_view, 3> kEveryEventFiles = {
    kMasterLogFile, kMasterValueLogFile, kChannel0LogFile};

struct EventLine {
  std::string_view fileName;
  std::string text;  // without its line end
};

struct EventWrite {
  bool written = false;  // every line is on the disk
  FileReport files;      // what failed; a close that fails late leaves a written event written
};

// Appends each line with one write and syncs it, every file kept open until the last line is
// on the disk. When a file cannot take its line, the lines already written are cut back off,
// the last first, and synced; a cut that fails stops the rest, so that the files still holding
// the event are always the first ones of the event.
EventWrite AppendEvent(LogDirectory& directory, std::span<const EventLine> lines);

struct EventFilesCheck {
  enum class Kind { Aligned, TakenBack, Uneven, Failed };
  Kind kind = Kind::Aligned;
  std::string helpText;  // empty when aligned
};

// At start: when the first files of the event order hold exactly one line more than the rest,
// a crash cut that event short and its lines are taken back. Any other difference is only told.
EventFilesCheck AlignEventFiles(LogDirectory& directory);

}  // namespace logging
