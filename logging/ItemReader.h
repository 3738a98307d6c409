#pragma once
// Reads a log file item by item from its start, by the reading rule of the log files: a line
// gives one item, its text up to the first comma without the blanks around it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "logging/FileReport.h"
#include "logging/LogDirectory.h"

namespace logging {

// Calls `item` with each item and its line number (from 1). A line longer than a few kilobytes
// gives the item of its first part only, so no line makes a read slow or large. Returns what
// failed, if the file could not be opened or read.
std::optional<FileFailure> ReadItems(
    LogDirectory& directory, std::string_view fileName,
    const std::function<void(std::string_view item, std::int64_t line)>& item);

}  // namespace logging
