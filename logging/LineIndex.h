#pragma once
// Where the items of a text file's lines lie, built from its bytes in order. A line ends at
// CR, LF or CR LF (one line end, also when the two bytes arrive apart). Every line, also an
// empty one and a last one without a line end, is one entry.

#include <cstdint>
#include <string_view>
#include <vector>

#include "logging/LogLine.h"

namespace logging {

class LineIndex {
 public:
  // Longest item text an entry can have: more than any cut to Digits ever takes.
  static constexpr std::uint32_t kMaxItemLength = kMaxEntryLength;

  struct Item {
    std::int64_t start = 0;    // offset of its first character
    std::uint32_t length = 0;  // at most kMaxItemLength + 1, which stands for any longer item
  };

  void Clear();
  // The next bytes of the file, in order.
  void Feed(std::string_view bytes);
  // Bytes fed so far.
  std::int64_t Consumed() const { return consumed_; }
  // Lines ended so far.
  std::int64_t CompleteCount() const { return static_cast<std::int64_t>(starts_.size()); }
  // Entries of a file that ends where the bytes fed end.
  std::int64_t CountAtEnd() const { return CompleteCount() + (consumed_ > lineStart_ ? 1 : 0); }
  // Item of entry `index` (from 0, below CountAtEnd()).
  Item ItemOf(std::int64_t index) const;

 private:
  void FeedByte(char c, std::int64_t offset);
  // A line that begins and ends within the bytes fed: its text up to its comma or line end.
  void WholeLine(std::string_view item, std::int64_t start);
  void Character(char c, std::int64_t offset);
  void EndLine(std::int64_t nextLineStart);
  Item CurrentItem() const;

  std::vector<std::int64_t> starts_;
  std::vector<std::uint16_t> lengths_;
  std::int64_t consumed_ = 0;
  // The line in progress.
  std::int64_t lineStart_ = 0;
  std::int64_t itemStart_ = -1;  // first character that is no blank, before any comma
  std::int64_t itemEnd_ = -1;    // just after the last such character
  bool commaSeen_ = false;
  bool pendingCr_ = false;  // the last byte fed was a CR: an LF right after it ends no line
};

}  // namespace logging
