#pragma once
// The text forms of the log files: a number in its print form, the column record of
// adcx.log, and the reading rule that gives the item of a line.

#include <bit>
#include <cstdint>
#include <cstring>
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
constexpr bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// A byte that ends the plain text of a line's item: its comma, and a control character
// (which the entry rule drops, or a tab, which the item rule may trim).
constexpr bool IsPlainItemStop(char c) { return c == ',' || IsControl(c); }

// The high bit of each of 8 bytes (a little-endian load) that is a plain item stop. Each byte
// is worked on alone, so no carry crosses into the next.
constexpr std::uint64_t PlainItemStops(std::uint64_t bytes) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = kEachByte * 0x80;
  const std::uint64_t low7 = bytes & ~kHighBits;
  const std::uint64_t below20 = ~(low7 + kEachByte * 0x60);
  const std::uint64_t is7F = low7 + kEachByte;
  const std::uint64_t commaOffsets = bytes ^ (kEachByte * ',');
  const std::uint64_t isComma = ~(((commaOffsets & ~kHighBits) + ~kHighBits) | commaOffsets);
  return (((below20 | is7F) & ~bytes) | isComma) & kHighBits;
}

// The first plain item stop from `first` on, `last` if none: 8 bytes at a time while 8 are
// left.
inline const char* PlainItemEnd(const char* first, const char* last) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; last - first >= 8; first += 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, first, 8);
      if (const std::uint64_t stops = PlainItemStops(bytes))
        return first + std::countr_zero(stops) / 8;
    }
  }
  while (first != last && !IsPlainItemStop(*first)) ++first;
  return first;
}

// The entry of an item that holds no control character: without the spaces around it, none
// when longer than kMaxEntryLength.
inline std::string_view PlainEntry(std::string_view item) {
  std::size_t first = 0;
  std::size_t stop = item.size();
  while (first < stop && item[first] == ' ') ++first;
  while (stop > first && item[stop - 1] == ' ') --stop;
  return stop - first > kMaxEntryLength ? std::string_view() : item.substr(first, stop - first);
}

// EntryText(LineItem(line)) as a view: into the line itself when its item holds no control
// character, else into `kept`, which then holds the item's text without them.
std::string_view LineEntry(std::string_view line, std::string& kept);

}  // namespace logging
