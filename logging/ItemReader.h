#pragma once
// Reads a log file item by item from its start, by the reading rule of the log files: a line
// (ended by CR, LF or CR LF) gives one item, its text up to the first comma without the
// blanks around it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "logging/FileReport.h"
#include "logging/LogDirectory.h"

namespace logging {

// Calls `item` with each item's entry text (EntryText) and its line number (from 1). Only the
// first kilobytes of a line are kept, so no line makes a read slow or large; an item that
// reaches beyond them is too long to be an entry. Returns what failed, if the file could not
// be opened or read.
std::optional<FileFailure> ReadItems(
    LogDirectory& directory, std::string_view fileName,
    const std::function<void(std::string_view item, std::int64_t line)>& item);

}  // namespace logging
