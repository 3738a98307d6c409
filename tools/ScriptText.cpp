/*
 * Turns scenario text into arguments, numbers, times and bytes, without any state between calls;
 * refused input comes back as an empty optional or as false. Text for `append` passes through two
 * layers: SplitArguments resolves the escapes it knows and leaves the others with their backslash,
 * and FileBytes then resolves those. So "a\r\n" in quotes reaches FileBytes as a, a backslash, r
 * and a real line feed, and ends as a, CR, LF.
 */
#include "tools/ScriptText.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/NumberText.h"

namespace tools {

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  // getline yields nothing after a final separator, so the empty last part is added by hand: "a."
  // gives "a" and "". An empty text gives no parts at all, which callers must expect before they
  // use the first.
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

std::string FileBytes(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'r':
        bytes += '\r';
        break;
      case 'n':
        bytes += '\n';
        break;
      case '0':
        bytes += '\0';
        break;
      case '\\':
        bytes += '\\';
        break;
      default:
        bytes += '\\';
        bytes += text[i];
        break;
    }
  }
  return bytes;
}

std::optional<int> WholeNumber(const std::string& text) {
  std::optional<double> number = core::ReadNumber(text);
  // The comparison with floor also refuses NaN, and the bound refuses infinity and whatever would
  // not fit an int, so the cast below is defined.
  if (!number || *number != std::floor(*number) || std::fabs(*number) > 2e9) return std::nullopt;
  return static_cast<int>(*number);
}

std::optional<core::LocalDateTime> ParseClock(const std::string& date, const std::string& time) {
  std::vector<std::string> d = SplitOn(date, '/');
  std::vector<std::string> t = SplitOn(time, ':');
  if (d.size() != 3 || t.size() != 3) return std::nullopt;
  int values[6];
  // Reorders month/day/year into the year, month, day that LocalDateTime takes: "3/15/2027" with
  // "12:30:15" gives 2027, 3, 15, 12, 30, 15.
  const std::string* texts[6] = {&d[2], &d[0], &d[1], &t[0], &t[1], &t[2]};
  for (int i = 0; i < 6; ++i) {
    std::optional<int> value = WholeNumber(*texts[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  core::LocalDateTime result{values[0], values[1], values[2], values[3], values[4], values[5]};
  if (!core::IsValidDate(result.year, result.month, result.day) || result.hour > 23 ||
      result.minute > 59 || result.second > 59 || result.hour < 0 || result.minute < 0 ||
      result.second < 0)
    return std::nullopt;
  return result;
}

std::optional<std::int64_t> ParseDuration(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Microseconds per unit, seconds unless a suffix says otherwise: "1.5m" is 1.5 * 60e6 =
  // 90000000.
  double factor = 1e6;
  std::string number = text;
  switch (text.back()) {
    case 's':
      number.pop_back();
      break;
    case 'm':
      number.pop_back();
      factor = 60e6;
      break;
    case 'h':
      number.pop_back();
      factor = 3600e6;
      break;
    case 'd':
      number.pop_back();
      factor = 86400e6;
      break;
    default:
      break;
  }
  std::optional<double> value = core::ReadNumber(number);
  // Up to about 290 years of virtual time; beyond that microseconds would overflow.
  if (!value || !(*value >= 0) || *value * factor > 9e18) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(*value * factor));
}

// Puts line feeds between the lines and none after the last. No lines and one empty line therefore
// both give an empty text.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

// A quote opens a quoted argument at the start of an argument and is an ordinary character inside
// an unquoted one. `""` gives an empty argument. On false, `arguments` still holds those completed
// before the open quote.
bool SplitArguments(const std::string& line, std::vector<std::string>& arguments) {
  arguments.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string argument;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') argument += line[i++];
      arguments.push_back(argument);
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i < line.size()) {
        char escaped = line[i++];
        switch (escaped) {
          case 'n':
            c = '\n';
            break;
          case 'b':
            c = '\b';
            break;
          case '"':
            c = '"';
            break;
          case '\\':
            c = '\\';
            break;
          default:
            // An unknown escape keeps its backslash, so that a later reader such as FileBytes can
            // interpret it.
            argument += '\\';
            c = escaped;
            break;
        }
      }
      argument += c;
    }
    if (!closed) return false;
    arguments.push_back(argument);
  }
  return true;
}

std::optional<std::size_t> LastLineAsking(const std::vector<std::string>& lines,
                                          const std::string& word) {
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> args;
    if (SplitArguments(lines[i], args) && args.size() >= 2 &&
        std::find(args.begin() + 1, args.end(), word) != args.end())
      last = i;
  }
  return last;
}

}  // namespace tools
