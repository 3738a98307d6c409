#pragma once
// The text of a scenario: its lines split into arguments, the forms of its numbers, clock
// settings and durations, and the bytes of `append`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"

namespace tools {

// Splits a command line into arguments: blanks separate them; a double-quoted argument may
// hold blanks and the escapes \" \\ \n \b. Returns false on an unterminated quote.
bool SplitArguments(const std::string& line, std::vector<std::string>& arguments);

std::vector<std::string> SplitOn(const std::string& text, char separator);
// The escapes of `append`: \r, \n, \0 and \\; any other backslash stays.
std::string FileBytes(const std::string& text);
// A whole number within +-2e9, or nothing.
std::optional<int> WholeNumber(const std::string& text);
// "M/D/YYYY H:MM:SS", 24-hour.
std::optional<core::LocalDateTime> ParseClock(const std::string& date, const std::string& time);
// "90s", "10m", "2h", "7d" (decimals allowed; plain seconds too) in microseconds.
std::optional<std::int64_t> ParseDuration(const std::string& text);
std::string Join(const std::vector<std::string>& lines);
// The index of the last line with `word` among its arguments.
std::optional<std::size_t> LastLineAsking(const std::vector<std::string>& lines,
                                          const std::string& word);

}  // namespace tools
