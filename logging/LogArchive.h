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

// The log files of the directory that hold data, and their lines all told.
struct FinishedRun {
  std::vector<std::string> files;
  std::int64_t lines = 0;
  bool Empty() const { return files.empty(); }
};

struct ArchiveResult {
  std::string folder;  // where the files went; empty when none was made
  std::int64_t moved = 0;
  std::optional<FileFailure> failure;  // the first failure; the files not moved stay put
};

// The Masterfile, the four log files and the alarm log, each when it holds at least one byte. A file that
// cannot be read counts as holding data: only what is known to be empty goes unasked.
FinishedRun FindFinishedRun(const LogDirectory& directory);

// <base>/tavlor1/archive, beside the log directory.
std::string ArchiveDirectoryOf(const LogDirectory& directory);

// "2027-05-20 10-00-00": sorts by time, and holds no character a file manager would quote.
std::string ArchiveFolderName(const core::LocalDateTime& now);

// Moves the run's files into a new folder of the archive beside the log directory; a second
// move within the same second gets a folder of its own.
ArchiveResult ArchiveFinishedRun(const LogDirectory& directory, const FinishedRun& run,
                                 const core::LocalDateTime& now);

}  // namespace logging
