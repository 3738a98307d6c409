#include "logging/LogLine.h"

#include <array>

#include "core/NumberText.h"

namespace logging {

std::string NumberForm(double value) {
  std::string text = core::NumberText(value);
  if (text.empty() || text[0] != '-') text.insert(0, 1, ' ');
  return text + ' ';
}

std::string ColumnRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      std::size_t column = (record.size() / kColumnWidth + 1) * kColumnWidth;
      if (i == 1 && column < 2 * kColumnWidth) column = 2 * kColumnWidth;
      record.append(column - record.size(), ' ');
    }
    record += fields[i];
  }
  return record;
}

namespace {

constexpr bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The bytes that end the plain text of a line's item: its comma, and a control character
// (which the entry rule drops, or a tab, which the item rule may trim).
constexpr std::array<bool, 256> kPlainItemStops = [] {
  std::array<bool, 256> stops{};
  for (int byte = 0; byte < 256; ++byte)
    stops[static_cast<std::size_t>(byte)] = byte == ',' || IsControl(static_cast<char>(byte));
  return stops;
}();

}  // namespace

std::string EntryText(std::string_view item) {
  std::string text;
  if (item.size() > kMaxEntryLength) return text;
  for (char c : item)
    if (!IsControl(c)) text += c;
  return text;
}

std::string_view LineItem(std::string_view line) {
  line = line.substr(0, line.find(','));
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

std::string_view LineEntry(std::string_view line, std::string& kept) {
  std::size_t stop = 0;
  while (stop < line.size() && !kPlainItemStops[static_cast<unsigned char>(line[stop])]) ++stop;
  if (stop < line.size() && line[stop] != ',') {
    kept = EntryText(LineItem(line));
    return kept;
  }
  // Up to its comma the line holds no tab: its blanks are spaces.
  std::size_t first = 0;
  while (first < stop && line[first] == ' ') ++first;
  while (stop > first && line[stop - 1] == ' ') --stop;
  return stop - first > kMaxEntryLength ? std::string_view() : line.substr(first, stop - first);
}

}  // namespace logging
