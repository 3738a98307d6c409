/*
 * Turns a file's bytes into items, one per line, through a single buffer of 64 KiB that is filled
 * again when it is used up. Next drives it: a line that ends in the buffer is read in place, first
 * by the one-pass PlainLineItem, else by LineEnd and WholeLineItem. A line that runs past the
 * buffer is gathered piece by piece in line_, and KeptItem gives it once its end turns up. An
 * empty line_ therefore means that no line is in progress, and the choice of path rests on that.
 */
#include "logging/ItemReader.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <system_error>

#include "logging/LogLine.h"

namespace logging {

namespace {

constexpr std::size_t kRead = ItemReader::kReadBytes;

// Bytes in memory read as a file.
class MemoryFile : public ReadFile {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  std::error_code Identity(FileIdentity&) override {
    return std::make_error_code(std::errc::not_supported);
  }
  std::error_code ReadAt(std::int64_t offset, std::span<char> buffer, std::size_t& count) override {
    // An offset at or past the end leaves a count of 0, which Refill takes for the end of the
    // file.
    const auto at = std::min(bytes_.size(), static_cast<std::size_t>(offset));
    count = std::min(bytes_.size() - at, buffer.size());
    if (count > 0) std::memcpy(buffer.data(), bytes_.data() + at, count);
    return {};
  }

 private:
  std::string_view bytes_;
};

}  // namespace

ItemReader::ItemReader(LogDirectory& directory, std::string_view fileName)
    : path_(directory.PathOf(fileName)) {
  if (std::error_code error = directory.Files().OpenRead(path_, file_)) {
    failure_ = FileFailure{FileAction::Open, path_, error};
    // Next then returns nothing at once and touches neither file_ nor buffer_, which has not been
    // allocated.
    atEnd_ = true;
    return;
  }
  buffer_ = std::make_unique_for_overwrite<char[]>(kRead);
}

ItemReader::ItemReader(std::string_view bytes)
    : file_(std::make_unique<MemoryFile>(bytes)),
      buffer_(std::make_unique_for_overwrite<char[]>(kRead)) {}

// The steps of every line are inline in Next.
inline std::size_t ItemReader::Find(char c) const {
  const void* at = std::memchr(buffer_.get() + pos_, c, count_ - pos_);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.get()) : count_;
}

inline std::size_t ItemReader::LineEnd() {
  // A position found earlier holds until pos_ has gone past it. In a file with LF only, nextCr_
  // stays at count_ for the whole read, so the search for a CR runs once and not once per line.
  if (nextCr_ < pos_) nextCr_ = Find('\r');
  if (nextLf_ < pos_) nextLf_ = Find('\n');
  return std::min(nextCr_, nextLf_);
}

void ItemReader::Refill() {
  pos_ = 0;
  count_ = 0;
  if (std::error_code error = file_->ReadAt(offset_, {buffer_.get(), kRead}, count_)) {
    failure_ = FileFailure{FileAction::Read, path_, error};
    count_ = 0;
    atEnd_ = true;
    return;
  }
  if (count_ == 0) {
    atEnd_ = true;
    return;
  }
  offset_ += static_cast<std::int64_t>(count_);
  if (afterCr_ && buffer_[0] == '\n') pos_ = 1;  // a CR LF split between two reads
  afterCr_ = false;
  // Both were positions in the bytes just replaced; left as they were, LineEnd could take them for
  // line ends in the new ones.
  nextCr_ = Find('\r');
  nextLf_ = Find('\n');
}

void ItemReader::Keep(std::string_view bytes) {
  // This cannot go below 0, as no more than the room left is added. With 4000 bytes kept and a
  // piece of 200, 96 are added and cut_ is set.
  const std::size_t room = kKeptLine - line_.size();
  if (bytes.size() > room) cut_ = true;
  line_.append(bytes.substr(0, room));
}

inline ItemReader::Item ItemReader::ItemOf(std::string_view kept, bool cut) {
  // A comma among the kept bytes ends the item there, so a cut after it changes nothing. Without
  // one the item is too long and comes out as empty text, still with its line number.
  const bool itemCut = cut && kept.find(',') == std::string_view::npos;
  return {itemCut ? std::string_view() : LineEntry(kept, entry_), ++lineNumber_};
}

inline ItemReader::Item ItemReader::WholeLineItem(std::string_view line) {
  return ItemOf(line.substr(0, kKeptLine), line.size() > kKeptLine);
}

inline void ItemReader::PassLineEnd(std::size_t end) {
  pos_ = end + 1;
  if (buffer_[end] == '\r') {
    if (pos_ == count_)
      afterCr_ = true;
    else if (buffer_[pos_] == '\n')
      ++pos_;
  }
}

// The first stop of a plain item is found in one pass; when it is the line's end, what lies
// before it is the whole line, with no comma and no control character in it.
[[gnu::always_inline]] inline std::optional<ItemReader::Item> ItemReader::PlainLineItem() {
  const char* const start = buffer_.get() + pos_;
  const char* const stop = PlainItemEnd(start, buffer_.get() + count_);
  const auto length = static_cast<std::size_t>(stop - start);
  // The test against count_ comes first, as stop may be the buffer's end and must not be read
  // there. Nothing has changed up to here, so Next can take the same line the slower way.
  if (pos_ + length == count_ || (*stop != '\r' && *stop != '\n') || length > kKeptLine)
    return std::nullopt;
  PassLineEnd(pos_ + length);
  return Item{PlainEntry({start, length}), ++lineNumber_};
}

ItemReader::Item ItemReader::KeptItem() {
  // taken_ holds the text being given, so that line_ can be empty for the next line while the
  // caller still reads it.
  taken_.swap(line_);
  line_.clear();
  const bool cut = cut_;
  cut_ = false;
  return ItemOf(taken_, cut);
}

std::optional<ItemReader::Item> ItemReader::Next() {
  while (!atEnd_) {
    if (pos_ == count_) {
      Refill();
      continue;
    }
    if (line_.empty())
      if (std::optional<Item> plain = PlainLineItem()) return plain;
    const std::size_t end = LineEnd();
    const std::string_view bytes(buffer_.get() + pos_, end - pos_);
    pos_ = end;
    if (end == count_) {  // the line goes on in the next read
      Keep(bytes);
      continue;
    }
    PassLineEnd(end);
    if (line_.empty()) return WholeLineItem(bytes);
    Keep(bytes);
    return KeptItem();
  }
  // A last line without its line end; none after a failed read.
  if (!failure_ && !line_.empty()) return KeptItem();
  return std::nullopt;
}

std::optional<FileFailure> ReadItems(
    LogDirectory& directory, std::string_view fileName,
    const std::function<void(std::string_view item, std::int64_t line)>& item) {
  ItemReader reader(directory, fileName);
  while (std::optional<ItemReader::Item> next = reader.Next()) item(next->text, next->line);
  return reader.Failure();
}

}  // namespace logging
