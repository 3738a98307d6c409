/*
 * Records for each line where its item starts and how long it is, so that an entry can be located
 * without scanning the file again. Feed has two ways that give the same entry: a line that lies
 * whole in the bytes passed is scanned at once and stored by WholeLine, while one split between
 * calls goes byte by byte through FeedByte, with its state held in the members. Offsets count from
 * the first byte fed after Clear, so the pieces must come in order and without gaps.
 */
#include "logging/LineIndex.h"

#include <algorithm>
#include <array>

#include "logging/LogLine.h"

namespace logging {

namespace {

// The bytes that end the text of an item: the comma and the line ends.
constexpr std::array<bool, 256> kStops = [] {
  std::array<bool, 256> stops{};
  stops[','] = stops['\r'] = stops['\n'] = true;
  return stops;
}();

}  // namespace

void LineIndex::Clear() {
  starts_.clear();
  lengths_.clear();
  consumed_ = 0;
  lineStart_ = 0;
  itemStart_ = -1;
  itemEnd_ = -1;
  commaSeen_ = false;
  pendingCr_ = false;
}

void LineIndex::Character(char c, std::int64_t offset) {
  if (commaSeen_) return;
  if (c == ',') {
    commaSeen_ = true;
    return;
  }
  if (IsBlank(c)) return;
  if (itemStart_ < 0) itemStart_ = offset;
  // Blanks inside the item count, those around it do not: for "  ab c ," from offset 100 the item
  // runs from 102 to 106, a length of 4.
  itemEnd_ = offset + 1;
}

LineIndex::Item LineIndex::CurrentItem() const {
  if (itemStart_ < 0) return {lineStart_, 0};
  // The cap is applied to the 64-bit length before it is narrowed, so an item of more than 4 GiB
  // cannot wrap round to a short one.
  std::int64_t length = std::min<std::int64_t>(itemEnd_ - itemStart_, kMaxItemLength + 1);
  return {itemStart_, static_cast<std::uint32_t>(length)};
}

void LineIndex::EndLine(std::int64_t nextLineStart) {
  Item item = CurrentItem();
  starts_.push_back(item.start);
  lengths_.push_back(static_cast<std::uint16_t>(item.length));
  lineStart_ = nextLineStart;
  itemStart_ = -1;
  itemEnd_ = -1;
  commaSeen_ = false;
}

void LineIndex::FeedByte(char c, std::int64_t offset) {
  if (pendingCr_) {
    pendingCr_ = false;
    if (c == '\n') {  // the second half of a CR LF
      // The CR had already ended the line and set lineStart_ to this LF. Left there, CountAtEnd
      // would count a line too many for a file that ends here.
      lineStart_ = offset + 1;
      return;
    }
  }
  if (c == '\n' || c == '\r') {
    EndLine(offset + 1);
    pendingCr_ = c == '\r';
  } else if (!commaSeen_) {
    Character(c, offset);
  }
}

void LineIndex::WholeLine(std::string_view item, std::int64_t start) {
  std::size_t end = item.size();
  std::size_t first = 0;
  while (first < end && IsBlank(item[first])) ++first;
  while (end > first && IsBlank(item[end - 1])) --end;
  std::int64_t length =
      std::min<std::int64_t>(static_cast<std::int64_t>(end - first), kMaxItemLength + 1);
  starts_.push_back(end > first ? start + static_cast<std::int64_t>(first) : start);
  lengths_.push_back(static_cast<std::uint16_t>(length));
}

void LineIndex::Feed(std::string_view bytes) {
  const std::int64_t base = consumed_;
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // After a CR at the end of the last call, lineStart_ already equals this offset, so pendingCr_
    // has to be tested too: an LF here belongs to that CR and is no empty line.
    const bool freshLine = lineStart_ == base + static_cast<std::int64_t>(i) && !pendingCr_ &&
                           itemStart_ < 0 && !commaSeen_;
    if (!freshLine) {  // the rest of a line begun in earlier bytes
      FeedByte(bytes[i], base + static_cast<std::int64_t>(i));
      ++i;
      continue;
    }
    // Lines are short: one pass finds the comma and the line end sooner than a search for each.
    std::size_t end = i;
    while (end < size && !kStops[static_cast<unsigned char>(bytes[end])]) ++end;
    const std::size_t itemEnd = end;
    if (end < size && bytes[end] == ',')
      while (end < size && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    // The line has no end yet. i still stands at its start, so the loop below feeds it from there
    // and leaves its state for the next call.
    if (end == size) break;
    WholeLine(bytes.substr(i, itemEnd - i), base + static_cast<std::int64_t>(i));
    i = end + 1;
    if (bytes[end] == '\r') {
      if (i == size)
        pendingCr_ = true;  // its LF, if any, comes with the next bytes
      else if (bytes[i] == '\n')
        ++i;
    }
    lineStart_ = base + static_cast<std::int64_t>(i);
  }
  for (; i < size; ++i) FeedByte(bytes[i], base + static_cast<std::int64_t>(i));
  consumed_ = base + static_cast<std::int64_t>(size);
}

LineIndex::Item LineIndex::ItemOf(std::int64_t index) const {
  // At CompleteCount() the answer is the line in progress, which later bytes may still change.
  if (index < CompleteCount()) {
    auto i = static_cast<std::size_t>(index);
    return {starts_[i], lengths_[i]};
  }
  return CurrentItem();  // the last line, without LF
}

}  // namespace logging
