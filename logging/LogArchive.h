#pragma once
// The log files of a finished run, kept when a new Masterfile starts: they move, never go,
// into <base>/tavlor1/archive/<date and time of the move>/.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "logging/FileReport.h"
#include "logging/LogDirectory.h"

namespace logging {

// The files of the directory that hold data: the program's log files with their lines all
// told, and the others (an operator's notes, a copy of an older log), by name.
struct FinishedRun {
  std::vector<std::string> files;
  std::int64_t lines = 0;
  int unreadable = 0;  // of `files`, those whose lines could not be counted
  std::vector<std::string> others;
  bool Empty() const { return files.empty() && others.empty(); }
};

struct ArchiveResult {
  std::string folder;  // where the files went; empty when none was made or it was taken back
  std::vector<std::string> moved;
  std::vector<std::string> stayed;     // not moved, in the log directory still
  std::optional<FileFailure> failure;  // the first failure; the files not moved stay put
};

// The Masterfile, the four log files and the alarm log, each when it holds at least one byte,
// and every other regular file directly inside the directory that does. A file that cannot be
// looked at or read counts as holding data: only what is known to be empty goes unasked. A link
// inside the directory is never followed.
FinishedRun FindFinishedRun(const LogDirectory& directory);

// Whether the regular file `path` may hold data: it holds a byte, or it cannot be looked at.
bool MayHoldData(FileSystem& files, const std::string& path);

// <base>/tavlor1/archive, beside the log directory.
std::string ArchiveDirectoryOf(const LogDirectory& directory);

// "2027-05-20 10-00-00": sorts by time, and holds no character a file manager would quote.
std::string ArchiveFolderName(const core::LocalDateTime& now);

// Moves the run's files, its log files first, into a new folder of the archive beside the log
// directory; a second move within the same second gets a folder of its own. A move that fails
// stops it: the files moved stay in the folder, and a folder that got none is removed again.
ArchiveResult ArchiveFinishedRun(const LogDirectory& directory, const FinishedRun& run,
                                 const core::LocalDateTime& now);

}  // namespace logging
