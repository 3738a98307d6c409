#include "logging/ItemValues.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/NumberText.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace logging {

unsigned ReadPlan::DefaultReadThreads() {
  unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
  // Fewer where the process may run on only some of them (taskset, a container's cpuset).
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const auto count = static_cast<unsigned>(CPU_COUNT(&allowed));
    cores = cores == 0 ? count : std::min(cores, count);
  }
#endif
  return std::clamp(cores, 1u, 8u);
}

namespace {

// The values of the items of `bytes`: whole lines, or the file's last bytes.
std::vector<double> ChunkValues(std::string_view bytes) {
  std::vector<double> values;
  ItemReader reader(bytes);
  while (std::optional<ItemReader::Item> item = reader.Next())
    values.push_back(
        core::ReadNumber(item->text).value_or(std::numeric_limits<double>::quiet_NaN()));
  return values;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Just past the first line end from `at` on, with the LF of a CR LF; the end if there is none.
std::size_t PastLineEnd(std::string_view bytes, std::size_t at) {
  while (at < bytes.size() && !IsLineEnd(bytes[at])) ++at;
  if (at == bytes.size()) return at;
  const bool crLf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
  return at + (crLf ? 2 : 1);
}

// Just past the last line end of `bytes` from `from` on; 0 if there is none.
std::size_t PastLastLineEnd(std::string_view bytes, std::size_t from) {
  for (std::size_t at = bytes.size(); at > from; --at)
    if (IsLineEnd(bytes[at - 1])) return at;
  return 0;
}

// `bytes` (whole lines) cut after line ends into chunks of about equal size: at most `count`,
// none smaller than `least` bytes but the last.
std::vector<std::string_view> PlanChunks(std::string_view bytes, std::size_t least,
                                         unsigned count) {
  const std::size_t pieces =
      std::clamp<std::size_t>(bytes.size() / std::max<std::size_t>(least, 1), 1, count);
  std::vector<std::string_view> chunks;
  std::size_t from = 0;
  for (std::size_t i = 1; i < pieces && from < bytes.size(); ++i) {
    const std::size_t end = PastLineEnd(bytes, std::max(from, bytes.size() / pieces * i));
    chunks.push_back(bytes.substr(from, end - from));
    from = end;
  }
  if (from < bytes.size()) chunks.push_back(bytes.substr(from));
  return chunks;
}

// Reads the chunks of `bytes` at once, the first on the calling thread, and gives their values
// in order; every thread is joined before it returns, or throws.
void GiveChunkValues(std::string_view bytes, const ReadPlan& plan, const ValueBatch& batch) {
  const std::vector<std::string_view> chunks =
      PlanChunks(bytes, plan.chunkBytes, std::max(plan.threads, 1u));
  std::vector<std::vector<double>> values(chunks.size());
  std::vector<std::jthread> readers(chunks.size());
  for (std::size_t i = 1; i < chunks.size(); ++i) {
    try {
      readers[i] = std::jthread([&values, &chunks, i] { values[i] = ChunkValues(chunks[i]); });
    } catch (const std::system_error&) {  // no thread to be had: read here
      values[i] = ChunkValues(chunks[i]);
    }
  }
  values[0] = ChunkValues(chunks[0]);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (readers[i].joinable()) readers[i].join();
    batch(values[i]);
  }
}

}  // namespace

std::optional<FileFailure> ReadItemValues(LogDirectory& directory, std::string_view fileName,
                                          const ValueBatch& batch, const ReadPlan& plan) {
  const std::string path = directory.PathOf(fileName);
  std::unique_ptr<ReadFile> file;
  if (std::error_code error = directory.Files().OpenRead(path, file))
    return FileFailure{FileAction::Open, path, error};
  const std::size_t windowBytes = std::max(plan.windowBytes, plan.readBytes);
  // The start of a line carried from the window before, then the reads of a window.
  const auto buffer = std::make_unique_for_overwrite<char[]>(ItemReader::kKeptLine + 1 +
                                                             windowBytes + plan.readBytes);
  std::size_t carried = 0;
  std::int64_t offset = 0;
  bool afterCr = false;  // the window before ended on a CR: an LF first in this one ends no line
  for (;;) {
    // The same reads, in the same order, as ItemReader makes.
    std::size_t begin = 0;
    std::size_t size = carried;
    std::optional<FileFailure> failure;
    bool atEnd = false;
    while (!atEnd && size < carried + windowBytes) {
      std::size_t count = 0;
      if (std::error_code error =
              file->ReadAt(offset, {buffer.get() + size, plan.readBytes}, count)) {
        failure = FileFailure{FileAction::Read, path, error};
        count = 0;
      }
      if (count > 0 && std::exchange(afterCr, false) && buffer[size] == '\n') begin = size + 1;
      offset += static_cast<std::int64_t>(count);
      size += count;
      atEnd = count == 0;
    }
    const std::string_view bytes(buffer.get() + begin, size - begin);
    // Only at the file's end does a line go without its line end; after a failed read the
    // lines not ended go. What was carried holds no line end.
    const std::size_t whole = atEnd && !failure ? bytes.size() : PastLastLineEnd(bytes, carried);
    if (whole > 0) GiveChunkValues(bytes.substr(0, whole), plan, batch);
    if (atEnd) return failure;
    afterCr = whole > 0 && whole == bytes.size() && bytes.back() == '\r';
    // The line that goes on, no more of it than its item depends on.
    const std::string_view rest = bytes.substr(whole, ItemReader::kKeptLine + 1);
    if (rest.data() != buffer.get()) std::memmove(buffer.get(), rest.data(), rest.size());
    carried = rest.size();
  }
}

}  // namespace logging
