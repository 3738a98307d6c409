#pragma once
// A file's items as numbers, in file order, as ItemReader gives the items and core::ReadNumber
// reads them. A large file is cut at line ends into chunks that threads of their own read at
// once; the calling thread reads the file and hands on the values, so that what it gives is the
// same as one reader from the start would give.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "logging/FileReport.h"
#include "logging/ItemReader.h"
#include "logging/LogDirectory.h"

namespace logging {

// How a file is read: in reads of `readBytes`, a window of `windowBytes` at a time, cut into
// chunks of at least `chunkBytes`, at most `threads` of them read at once. A window smaller
// than two chunks is read on the calling thread alone.
struct ReadPlan {
  std::size_t readBytes = ItemReader::kReadBytes;
  std::size_t windowBytes = std::size_t{8} << 20;
  std::size_t chunkBytes = std::size_t{256} << 10;
  unsigned threads = DefaultReadThreads();

  // The cores the process may run on, at most 8: beyond them the calling thread sets the pace.
  static unsigned DefaultReadThreads();
};

// Each item's number; NaN for an item that is no number.
using ValueBatch = std::function<void(std::span<const double> values)>;

// Calls `batch` on the calling thread with the values of the file's items, batch after batch in
// file order. Returns what failed, if the file could not be opened or read; the items before a
// failed read are given, as ItemReader gives them.
std::optional<FileFailure> ReadItemValues(LogDirectory& directory, std::string_view fileName,
                                          const ValueBatch& batch, const ReadPlan& plan = {});

}  // namespace logging
