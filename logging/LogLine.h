#pragma once
// The text forms of the log files: a number in its print form, the column record of
// adcx.log, and the reading rule that gives the item of a line.

#include <string>
#include <string_view>
#include <vector>

namespace logging {

// A number as a file prints it: a blank or a minus sign, the digits, one blank (" 20 ", "-1.5 ").
std::string NumberForm(double value);

inline constexpr std::size_t kColumnWidth = 14;

// Fields in columns of 14: each field after the first starts at the first multiple of 14
// beyond the end of the one before, and the first (the timestamp) fills at least two columns,
// so that the Masterfile value is at column 28 also when the timestamp is a date alone.
std::string ColumnRecord(const std::vector<std::string>& fields);

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The item of a line (without its line end): the text up to the first comma, without
// leading and trailing blanks.
std::string_view LineItem(std::string_view line);

// Longest item that is an entry; a longer one is a line that holds no entry.
inline constexpr std::size_t kMaxEntryLength = 255;

// What every reader takes of an item: nothing of an item longer than kMaxEntryLength, and
// the item without its control characters (CR, LF, NUL and the rest), so that no entry
// carries one into another file.
std::string EntryText(std::string_view item);
// EntryText(LineItem(line)) as a view: into the line itself when its item holds no control
// character, else into `kept`, which then holds the item's text without them.
std::string_view LineEntry(std::string_view line, std::string& kept);

}  // namespace logging
