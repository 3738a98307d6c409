#include "logging/MasterReader.h"

#include <algorithm>
#include <limits>

#include "core/NumberText.h"
#include "logging/LogLine.h"

namespace logging {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kWindow = 4096;  // bytes kept after the item read: the next steps' items

// An item's bytes hold no line end: a file rewritten while it was read would put one there.
bool WithinOneLine(std::string_view bytes) {
  return bytes.find_first_of("\r\n") == std::string_view::npos;
}

// The entry of an item's bytes, cut to Digits characters.
std::string EntryOf(std::string_view bytes, int digits) {
  return core::Cut(EntryText(bytes), digits);
}

}  // namespace

struct MasterReader::Opened {
  std::unique_ptr<ReadFile> file;
  std::string path;
  FileIdentity identity;
  std::int64_t count = 0;  // entries known to be in the file, as far as it was read
};

void MasterReader::Forget() {
  indexed_.reset();
  window_.clear();
}

std::int64_t MasterReader::KnownCount(std::int64_t needed, std::int64_t size) const {
  if (index_.Consumed() >= size) return index_.CountAtEnd();
  if (index_.CompleteCount() >= needed) return index_.CompleteCount();
  return -1;
}

std::optional<MasterEntry> MasterReader::FromKept(std::int64_t n, int digits) {
  FileIdentity now;
  if (!indexed_ || directory_.Files().Identity(directory_.PathOf(kMasterFile), now) ||
      !(now == *indexed_))
    return std::nullopt;
  MasterEntry result;
  if (now.size == 0) return result;
  std::int64_t count = KnownCount(std::max<std::int64_t>(n, 1), now.size);
  if (count < 0) return std::nullopt;
  if (n < 1 || n > count) {
    result.kind = MasterEntry::Kind::Exhausted;
    return result;
  }
  LineIndex::Item item = index_.ItemOf(n - 1);
  const std::int64_t windowEnd = windowStart_ + static_cast<std::int64_t>(window_.size());
  if (item.start < windowStart_ || item.start + item.length > windowEnd) return std::nullopt;
  std::string_view bytes =
      std::string_view(window_).substr(static_cast<std::size_t>(item.start - windowStart_), item.length);
  if (!WithinOneLine(bytes)) return std::nullopt;
  result.kind = MasterEntry::Kind::Entry;
  result.text = EntryOf(bytes, digits);
  return result;
}

std::optional<FileFailure> MasterReader::Prepare(std::int64_t needed, Opened& opened) {
  opened.path = directory_.PathOf(kMasterFile);
  if (std::error_code error = directory_.Files().OpenRead(opened.path, opened.file))
    return FileFailure{FileAction::Open, opened.path, error};
  if (std::error_code error = opened.file->Identity(opened.identity))
    return FileFailure{FileAction::Read, opened.path, error};
  if (!indexed_ || !(*indexed_ == opened.identity)) {
    index_.Clear();
    window_.clear();
    indexed_ = opened.identity;
  }
  const std::int64_t size = opened.identity.size;
  buffer_.resize(kChunk);
  while (index_.CompleteCount() < needed && index_.Consumed() < size) {
    std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), size - index_.Consumed()));
    std::size_t got = 0;
    std::error_code error = opened.file->ReadAt(index_.Consumed(), {buffer_.data(), want}, got);
    if (error) {
      Forget();
      return FileFailure{FileAction::Read, opened.path, error};
    }
    if (got == 0) {
      Forget();  // shorter than it said: read it again next time
      break;
    }
    index_.Feed({buffer_.data(), got});
  }
  opened.count = index_.Consumed() >= size ? index_.CountAtEnd() : index_.CompleteCount();
  return std::nullopt;
}

std::optional<FileFailure> MasterReader::ReadItem(Opened& opened, const LineIndex::Item& item,
                                                  std::uint32_t length, std::string& text) {
  text.resize(length);
  std::size_t got = 0;
  if (std::error_code error = opened.file->ReadAt(item.start, {text.data(), length}, got)) {
    Forget();
    return FileFailure{FileAction::Read, opened.path, error};
  }
  text.resize(got);
  return std::nullopt;
}

MasterEntry MasterReader::ReadMasterEntry(std::int64_t n, int digits) {
  if (std::optional<MasterEntry> kept = FromKept(n, digits)) return *kept;
  bool moved = false;
  MasterEntry result = ReadMasterEntryAfresh(n, digits, moved);
  // The file changed between its index and its item: once more from its start.
  if (moved) {
    Forget();
    result = ReadMasterEntryAfresh(n, digits, moved);
    // Still moving: this step finds no usable entry rather than a piece of two lines.
    if (moved) result.text.clear();
  }
  return result;
}

MasterEntry MasterReader::ReadMasterEntryAfresh(std::int64_t n, int digits, bool& moved) {
  moved = false;
  MasterEntry result;
  Opened opened;
  // The whole file at once: a long run then holds the same index on its first day as on its
  // last, and the steps after the first read nothing but their item.
  if ((result.failure = Prepare(std::numeric_limits<std::int64_t>::max(), opened))) return result;
  if (opened.identity.size == 0) return result;
  if (n < 1 || n > opened.count) {
    result.kind = MasterEntry::Kind::Exhausted;
    return result;
  }
  LineIndex::Item item = index_.ItemOf(n - 1);
  // The item and what follows it: the entries of the next steps, read with this one.
  std::string window;
  const auto windowLength = static_cast<std::uint32_t>(std::min<std::int64_t>(
      std::max<std::int64_t>(kWindow, item.length), opened.identity.size - item.start));
  if ((result.failure = ReadItem(opened, item, windowLength, window))) return result;
  const std::string_view bytes = std::string_view(window).substr(0, item.length);
  result.kind = MasterEntry::Kind::Entry;
  moved = bytes.size() != item.length || !WithinOneLine(bytes);
  if (!moved && indexed_ && *indexed_ == opened.identity) {
    window_ = window;
    windowStart_ = item.start;
  }
  result.text = EntryOf(bytes, digits);
  return result;
}

MasterEntries MasterReader::ReadLastEntries(std::int64_t count) {
  MasterEntries result;
  Opened opened;
  if ((result.failure = Prepare(std::numeric_limits<std::int64_t>::max(), opened))) return result;
  result.total = opened.count;
  for (std::int64_t i = std::max<std::int64_t>(0, opened.count - count); i < opened.count; ++i) {
    LineIndex::Item item = index_.ItemOf(i);
    std::string bytes;
    if ((result.failure = ReadItem(opened, item, item.length, bytes))) {
      result.total = 0;
      result.last.clear();
      return result;
    }
    // A line end inside an item: the file changed while it was read; no piece of two lines.
    result.last.push_back(WithinOneLine(bytes) ? EntryText(bytes) : std::string());
  }
  return result;
}

}  // namespace logging
