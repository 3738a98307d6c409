#pragma once
// Reads a log file item by item from its start, by the reading rule of the log files: a line
// (ended by CR, LF or CR LF) gives one item, its text up to the first comma without the
// blanks around it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "logging/FileReport.h"
#include "logging/LogDirectory.h"

namespace logging {

// Gives each item's entry text (EntryText) and its line number (from 1), in order. Only the
// first kilobytes of a line are kept, so no line makes a read slow or large; an item that
// reaches beyond them is too long to be an entry. A line that lies within one read is taken
// where it was read, without a copy.
class ItemReader {
 public:
  struct Item {
    std::string_view text;  // valid until the next call of Next
    std::int64_t line = 0;
  };

  // Bytes a read takes from the file, and bytes of a line that are kept: an item depends on no
  // more of its line than the first kKeptLine and whether the line is longer.
  static constexpr std::size_t kReadBytes = 1 << 16;
  static constexpr std::size_t kKeptLine = 4096;

  ItemReader(LogDirectory& directory, std::string_view fileName);
  // Reads `bytes` as a whole file; they must outlive the reader.
  explicit ItemReader(std::string_view bytes);

  // The next item; none at the file's end, or once the file could not be opened or read.
  std::optional<Item> Next();
  // What failed, if the file could not be opened or read.
  const std::optional<FileFailure>& Failure() const { return failure_; }

 private:
  // The next read into the buffer; at the file's end, or on a failure, atEnd_.
  void Refill();
  // The first `c` in the buffer from pos_ on, count_ if none.
  std::size_t Find(char c) const;
  // Where the line from pos_ on ends in the buffer: its CR or LF, or count_ when it goes on.
  std::size_t LineEnd();
  // Goes past the CR or LF at `end` that ends a line, and the LF of a CR LF.
  void PassLineEnd(std::size_t end);
  // The item of the line from pos_ on when it ends within the buffer and holds no comma and no
  // control character; none, with nothing taken, otherwise.
  std::optional<Item> PlainLineItem();
  // Takes a piece of a line that goes on beyond the buffer, as far as a line is kept.
  void Keep(std::string_view bytes);
  // The item of a line read whole within the buffer.
  Item WholeLineItem(std::string_view line);
  // The item of a line of which `kept` was kept; `cut` when that is only its start.
  Item ItemOf(std::string_view kept, bool cut);
  // The line kept across reads, as an item; what is kept starts again empty.
  Item KeptItem();

  std::string path_;
  std::unique_ptr<ReadFile> file_;
  std::optional<FileFailure> failure_;
  std::unique_ptr<char[]> buffer_;
  std::size_t count_ = 0;  // bytes in the buffer
  std::size_t pos_ = 0;    // first byte not taken yet
  // The first CR and the first LF at or after where they were last searched from, count_ if
  // none: each byte of a read is searched once for each of them.
  std::size_t nextCr_ = 0;
  std::size_t nextLf_ = 0;
  std::int64_t offset_ = 0;  // of the next read
  bool afterCr_ = false;     // the last byte read was a CR: an LF right after it ends no line
  bool atEnd_ = false;
  std::string line_;   // the start of a line that began in an earlier read
  bool cut_ = false;   // that line went on beyond what was kept
  std::string taken_;  // the line last given from line_
  std::string entry_;  // an item's text without its control characters
  std::int64_t lineNumber_ = 0;
};

// Calls `item` with each item of the file, as ItemReader gives them. Returns what failed, if
// the file could not be opened or read.
std::optional<FileFailure> ReadItems(
    LogDirectory& directory, std::string_view fileName,
    const std::function<void(std::string_view item, std::int64_t line)>& item);

}  // namespace logging
