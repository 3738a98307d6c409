#include "logging/LineIndex.h"

#include <algorithm>

#include "logging/LogLine.h"

namespace logging {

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
  itemEnd_ = offset + 1;
}

LineIndex::Item LineIndex::CurrentItem() const {
  if (itemStart_ < 0) return {lineStart_, 0};
  std::int64_t length = std::min<std::int64_t>(itemEnd_ - itemStart_, kMaxItemLength);
  return {itemStart_, static_cast<std::uint32_t>(length)};
}

void LineIndex::EndLine(std::int64_t nextLineStart) {
  Item item = CurrentItem();
  starts_.push_back(item.start);
  lengths_.push_back(static_cast<std::uint8_t>(item.length));
  lineStart_ = nextLineStart;
  itemStart_ = -1;
  itemEnd_ = -1;
  commaSeen_ = false;
}

void LineIndex::Feed(std::string_view bytes) {
  std::int64_t offset = consumed_;
  for (char c : bytes) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c != '\n') Character('\r', offset - 1);  // a CR inside a line is text
    }
    if (c == '\n') {
      EndLine(offset + 1);
    } else if (c == '\r') {
      pendingCr_ = true;
    } else if (!commaSeen_) {
      Character(c, offset);
    }
    ++offset;
  }
  consumed_ = offset;
}

LineIndex::Item LineIndex::ItemOf(std::int64_t index) const {
  if (index < CompleteCount()) {
    auto i = static_cast<std::size_t>(index);
    return {starts_[i], lengths_[i]};
  }
  return CurrentItem();  // the last line, without LF
}

}  // namespace logging
