#include "logging/MasterReader.h"

#include <algorithm>
#include <limits>

namespace logging {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kWindow = 4096;  // bytes kept after the item read: the next steps' items

std::uint32_t CutLength(const LineIndex::Item& item, int digits) {
  return std::min<std::uint32_t>(item.length, static_cast<std::uint32_t>(std::max(digits, 0)));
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
  std::uint32_t length = CutLength(item, digits);
  const std::int64_t windowEnd = windowStart_ + static_cast<std::int64_t>(window_.size());
  if (item.start < windowStart_ || item.start + length > windowEnd) return std::nullopt;
  result.kind = MasterEntry::Kind::Entry;
  result.text = window_.substr(static_cast<std::size_t>(item.start - windowStart_), length);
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
  MasterEntry result;
  Opened opened;
  if ((result.failure = Prepare(std::max<std::int64_t>(n, 1), opened))) return result;
  if (opened.identity.size == 0) return result;
  if (n < 1 || n > opened.count) {
    result.kind = MasterEntry::Kind::Exhausted;
    return result;
  }
  LineIndex::Item item = index_.ItemOf(n - 1);
  std::uint32_t length = CutLength(item, digits);
  // The item and what follows it: the entries of the next steps, read with this one.
  std::string window;
  const auto windowLength = static_cast<std::uint32_t>(std::min<std::int64_t>(
      std::max<std::int64_t>(kWindow, length), opened.identity.size - item.start));
  if ((result.failure = ReadItem(opened, item, windowLength, window))) return result;
  if (indexed_ && *indexed_ == opened.identity) {
    window_ = window;
    windowStart_ = item.start;
  }
  result.kind = MasterEntry::Kind::Entry;
  result.text = window.substr(0, length);
  return result;
}

MasterEntries MasterReader::ReadLastEntries(std::int64_t count) {
  MasterEntries result;
  Opened opened;
  if ((result.failure = Prepare(std::numeric_limits<std::int64_t>::max(), opened))) return result;
  result.total = opened.count;
  for (std::int64_t i = std::max<std::int64_t>(0, opened.count - count); i < opened.count; ++i) {
    LineIndex::Item item = index_.ItemOf(i);
    std::string text;
    if ((result.failure = ReadItem(opened, item, item.length, text))) {
      result.total = 0;
      result.last.clear();
      return result;
    }
    result.last.push_back(std::move(text));
  }
  return result;
}

}  // namespace logging
