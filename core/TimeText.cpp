/*
 * Turns day counts and clock times into US-style text such as "5/20/96 5:30:00 PM", and reads
 * typed dates and times back. Writing composes into a fixed buffer on the stack, with the last
 * date's text kept per thread, and the result is copied out at the end. Reading a date splits the
 * text into number and word tokens and picks the month, day and year by which tokens are words.
 * Reading a time strips an AM/PM mark first, then splits at the colons. Both readers return
 * nothing for text they can't take, rather than a nearest guess.
 */
#include "core/TimeText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

namespace {

// A date or time text written in place: its parts are small numbers, far inside the room.
class TextBuffer {
 public:
  // Appends in place: to_chars writes at the current end and returns a pointer past the last
  // digit, from which the new length follows.
  void Number(std::int64_t value) {
    length_ =
        static_cast<std::size_t>(std::to_chars(End(), text_ + sizeof text_, value).ptr - text_);
  }
  // Below 10 with a leading zero.
  void TwoDigits(std::int64_t value) {
    if (value < 10) Put('0');
    Number(value);
  }
  void Put(char c) {
    if (length_ < sizeof text_) text_[length_++] = c;
  }
  void Put(std::string_view text) {
    std::copy(text.begin(), text.end(), End());
    length_ += text.size();
  }
  void Clear() { length_ = 0; }
  std::string_view View() const { return {text_, length_}; }
  std::string Text() const { return std::string(View()); }

 private:
  char* End() { return text_ + length_; }
  char text_[128];
  std::size_t length_ = 0;
};

void PutCivilDate(TextBuffer& text, std::int64_t day) {
  const LocalDateTime date = CivilFromSeconds(day * kSecondsPerDay);
  // The second modulo keeps the result in 0 to 99 for a negative year as well: -5 % 100 is -5,
  // which becomes 95.
  const int yy = ((date.year % 100) + 100) % 100;
  text.Number(date.month);
  text.Put('/');
  text.Number(date.day);
  text.Put('/');
  text.TwoDigits(yy);
}

// The date of the day asked for last: every clock text of a day has it.
struct LastDate {
  // Empty until the thread's first date, so it differs from whatever day is asked for first and
  // the text gets filled.
  std::optional<std::int64_t> day;
  TextBuffer text;
};

void PutDate(TextBuffer& text, std::int64_t day) {
  thread_local LastDate last;
  if (last.day != day) {
    // Put and Number append, so the old date has to go before the new one is composed.
    last.text.Clear();
    PutCivilDate(last.text, day);
    last.day = day;
  }
  text.Put(last.text.View());
}

void PutTimeOfDay(TextBuffer& text, std::int64_t secondOfDay) {
  // Wraps a value outside the day into it, negative ones too: -1 becomes the last second, 11:59:59
  // PM.
  secondOfDay = ((secondOfDay % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  const std::int64_t hour = secondOfDay / 3600;
  // Hours 0 and 12 both show as 12; 13 shows as 1.
  text.Number(hour % 12 == 0 ? 12 : hour % 12);
  text.Put(':');
  text.TwoDigits(secondOfDay / 60 % 60);
  text.Put(':');
  text.TwoDigits(secondOfDay % 60);
  text.Put(hour < 12 ? " AM" : " PM");
}

// Rounds down where plain division rounds towards zero, for a positive divisor: second -1 belongs
// to day -1, not day 0. An exact multiple stays exact, so -86400 / 86400 is -1.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number of one or two digits, as a date or time part.
std::optional<int> SmallNumber(std::string_view digits) {
  // At most two digits, so the sum can't overflow. Refusing the empty text is what makes "5:" and
  // ":30" fail as times.
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Two digits by the %y rule; four digits only where DateText's two digits lead back to them.
std::optional<int> Year(std::string_view digits) {
  for (char c : digits)
    if (!IsDigit(c)) return std::nullopt;
  if (digits.size() == 2) {
    int yy = (digits[0] - '0') * 10 + (digits[1] - '0');
    // 68 reads as 2068 and 69 as 1969, the same hundred years the four-digit check below allows.
    return yy <= 68 ? 2000 + yy : 1900 + yy;
  }
  if (digits.size() != 4) return std::nullopt;
  int year = std::stoi(std::string(digits));
  if (year < 1969 || year > 2068) return std::nullopt;
  return year;
}

constexpr std::array<const char*, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

// January = 1; the full name or its first three letters, any case.
std::optional<int> MonthByName(std::string_view word) {
  std::string lower;
  for (char c : word) lower += Lower(c);
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    std::string_view name = kMonthNames[i];
    // Other shortenings such as "sept" match neither form and are refused.
    if (lower == name || (lower.size() == 3 && name.substr(0, 3) == lower))
      return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

struct Token {
  // Points into the text given to Tokens, so a token is usable only while that text lives.
  std::string_view text;
  bool number;
  std::string separatorBefore;  // the characters between this token and the previous one
};

// Digits, words and the separators between them; nothing for a character of no date.
std::optional<std::vector<Token>> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  std::string separator;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsDigit(c) || IsLetter(c)) {
      bool number = IsDigit(c);
      std::size_t start = i;
      while (i < text.size() && (number ? IsDigit(text[i]) : IsLetter(text[i]))) ++i;
      tokens.push_back({text.substr(start, i - start), number, separator});
      separator.clear();
    } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ' || c == '\t') {
      separator += c == '\t' ? ' ' : c;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

std::optional<std::int64_t> Day(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return DaysFromCivil(year, month, day);
}

// Exactly one character, so "5 / 20/96" is refused. Each gap is checked by itself, so "5/20-96"
// passes.
bool NumericSeparator(const std::string& separator) {
  return separator == "/" || separator == "-" || separator == ".";
}

}  // namespace

std::string DateText(std::int64_t day) {
  TextBuffer text;
  PutDate(text, day);
  return text.Text();
}

std::string TimeOfDayText(std::int64_t secondOfDay) {
  TextBuffer text;
  PutTimeOfDay(text, secondOfDay);
  return text.Text();
}

TimeChars TimeTextChars(TimePoint time) {
  std::int64_t seconds = time.WholeSeconds();
  std::int64_t day = FloorDiv(seconds, kSecondsPerDay);
  // Compared in microseconds, so a time a fraction of a second past midnight still gets its clock
  // part; only exact midnight shows as a bare date.
  bool midnight = time.micros == day * kSecondsPerDay * TimePoint::kMicrosPerSecond;
  TextBuffer text;
  PutDate(text, day);
  if (!midnight) {
    text.Put(' ');
    // FloorDiv made the day, so this difference is never negative, even for times before day 0.
    PutTimeOfDay(text, seconds - day * kSecondsPerDay);
  }
  TimeChars chars;
  // Copies no more than the target holds and adds no terminating zero; the length marks the end.
  chars.length_ = text.View().copy(chars.text_, sizeof chars.text_);
  return chars;
}

std::string TimeText(TimePoint time) { return std::string(TimeTextChars(time).View()); }

std::optional<std::int64_t> ReadDate(std::string_view text) {
  text = Trim(text);
  // Separators only between the parts.
  if (text.empty() || !(IsDigit(text.front()) || IsLetter(text.front())) ||
      !(IsDigit(text.back()) || IsLetter(text.back())))
    return std::nullopt;
  auto tokens = Tokens(text);
  if (!tokens || tokens->size() != 3) return std::nullopt;
  const Token& a = (*tokens)[0];
  const Token& b = (*tokens)[1];
  const Token& c = (*tokens)[2];
  // The year comes last in each accepted form. "1996-05-20" fails later, as SmallNumber refuses
  // the four digits of its first part.
  if (!c.number) return std::nullopt;
  std::optional<int> year = Year(c.text);
  if (!year) return std::nullopt;
  // Month first: "5/20/96" becomes Day(1996, 5, 20). The order is never swapped to rescue a month
  // above 12. The word forms below don't check their separators.
  if (a.number && b.number) {  // 5/20/96
    if (!NumericSeparator(b.separatorBefore) || !NumericSeparator(c.separatorBefore))
      return std::nullopt;
    auto month = SmallNumber(a.text);
    auto day = SmallNumber(b.text);
    if (!month || !day) return std::nullopt;
    return Day(*year, *month, *day);
  }
  if (a.number && !b.number) {  // 20 may 1996
    auto day = SmallNumber(a.text);
    auto month = MonthByName(b.text);
    if (!day || !month) return std::nullopt;
    return Day(*year, *month, *day);
  }
  if (!a.number && b.number) {  // May 20, 1996
    auto month = MonthByName(a.text);
    auto day = SmallNumber(b.text);
    if (!day || !month) return std::nullopt;
    return Day(*year, *month, *day);
  }
  return std::nullopt;
}

std::optional<std::int64_t> ReadTimeOfDay(std::string_view text) {
  std::string lower;
  for (char c : Trim(text)) lower += Lower(c);
  // A view into the lowered copy, which must stay alive and unchanged while the parts are read.
  std::string_view rest = lower;
  // An AM/PM mark: a, p, am, pm, a.m. or p.m., with or without a blank before it.
  std::optional<bool> afternoon;
  for (std::string_view mark : {"a.m.", "p.m.", "am", "pm", "a", "p"}) {
    if (rest.size() >= mark.size() && rest.substr(rest.size() - mark.size()) == mark) {
      afternoon = mark[0] == 'p';
      rest.remove_suffix(mark.size());
      rest = Trim(rest);
      break;
    }
  }
  // Parts not given stay 0, so "5 pm" means 5:00:00 PM.
  std::array<int, 3> parts{0, 0, 0};
  int count = 0;
  while (true) {
    std::size_t colon = rest.find(':');
    auto part = SmallNumber(rest.substr(0, colon));
    // The count is tested before the store, so a fourth part is refused instead of written past
    // the array.
    if (!part || count == 3) return std::nullopt;
    parts[count++] = *part;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (count == 1 && !afternoon) return std::nullopt;  // a bare number is no time
  int hour = parts[0];
  if (afternoon) {
    if (hour > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 5 PM becomes 17. Without a mark the hour is taken on the
    // 24-hour clock: "17:30" gives 17 * 3600 + 30 * 60 = 63000.
    hour = hour % 12 + (*afternoon ? 12 : 0);
  }
  if (hour > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return hour * 3600 + parts[1] * 60 + parts[2];
}

// Ignores the clock fields and, unlike Day, doesn't check the date first; SecondOfDay gives the
// other half of the same value.
std::int64_t DayOf(const LocalDateTime& time) {
  return DaysFromCivil(time.year, time.month, time.day);
}

std::int64_t SecondOfDay(const LocalDateTime& time) {
  return time.hour * 3600 + time.minute * 60 + time.second;
}

}  // namespace core
