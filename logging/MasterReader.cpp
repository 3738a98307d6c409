#include "logging/MasterReader.h"

#include <algorithm>
#include <limits>

namespace logging {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

struct MasterReader::Opened {
  std::unique_ptr<ReadFile> file;
  std::string path;
  FileIdentity identity;
  std::int64_t count = 0;  // entries known to be in the file, as far as it was read
};

std::optional<FileFailure> MasterReader::Prepare(std::int64_t needed, Opened& opened) {
  opened.path = directory_.PathOf(kMasterFile);
  if (std::error_code error = directory_.Files().OpenRead(opened.path, opened.file))
    return FileFailure{FileAction::Open, opened.path, error};
  if (std::error_code error = opened.file->Identity(opened.identity))
    return FileFailure{FileAction::Read, opened.path, error};
  if (!indexed_ || !(*indexed_ == opened.identity)) {
    index_.Clear();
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
      indexed_.reset();
      return FileFailure{FileAction::Read, opened.path, error};
    }
    if (got == 0) {
      indexed_.reset();  // shorter than it said: read it again next time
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
    indexed_.reset();
    return FileFailure{FileAction::Read, opened.path, error};
  }
  text.resize(got);
  return std::nullopt;
}

MasterEntry MasterReader::ReadMasterEntry(std::int64_t n, int digits) {
  MasterEntry result;
  Opened opened;
  if ((result.failure = Prepare(std::max<std::int64_t>(n, 1), opened))) return result;
  if (opened.identity.size == 0) return result;
  if (n < 1 || n > opened.count) {
    result.kind = MasterEntry::Kind::Exhausted;
    return result;
  }
  LineIndex::Item item = index_.ItemOf(n - 1);
  std::uint32_t length =
      std::min<std::uint32_t>(item.length, static_cast<std::uint32_t>(std::max(digits, 0)));
  if ((result.failure = ReadItem(opened, item, length, result.text))) return result;
  result.kind = MasterEntry::Kind::Entry;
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
