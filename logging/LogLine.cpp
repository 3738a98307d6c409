/*
 * Builds the text of log lines and takes items out of lines that were read. LineEntry looks for
 * the first comma or control character and, when no control character comes before the comma,
 * returns a view into the line without copying. Otherwise it goes through LineItem and EntryText.
 */
#include "logging/LogLine.h"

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
      // A record of 19 characters continues at (19 / 14 + 1) * 14 = 28. One of exactly 14 also
      // continues at 28, so at least one blank separates two fields.
      std::size_t column = (record.size() / kColumnWidth + 1) * kColumnWidth;
      if (i == 1 && column < 2 * kColumnWidth) column = 2 * kColumnWidth;
      record.append(column - record.size(), ' ');
    }
    record += fields[i];
  }
  return record;
}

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
  const char* const stop = PlainItemEnd(line.data(), line.data() + line.size());
  const std::string_view item(line.data(), static_cast<std::size_t>(stop - line.data()));
  if (item.size() < line.size() && *stop != ',') {
    kept = EntryText(LineItem(line));
    return kept;
  }
  // Up to its comma the line holds no tab: its blanks are spaces.
  return PlainEntry(item);
}

}  // namespace logging
