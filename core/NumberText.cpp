#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace core {

namespace {

// The significant digits (no trailing zeros) and the decimal exponent of the leading one.
struct Significant {
  char digits[20];
  int count = 0;
  int exponent = 0;
};

// Reads "d.ddde[+-]x" (or "de[+-]x") as to_chars writes it in scientific form.
Significant FromScientific(const char* first, const char* last) {
  Significant s;
  const char* at = first;
  for (; at != last && *at != 'e'; ++at)
    if (*at != '.') s.digits[s.count++] = *at;
  ++at;  // 'e'
  const bool negative = *at == '-';
  ++at;  // the exponent's sign
  for (; at != last; ++at) s.exponent = s.exponent * 10 + (*at - '0');
  if (negative) s.exponent = -s.exponent;
  while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
  return s;
}

// 15 significant digits of a finite, positive value. For a normal double the shortest text that
// reads back as the value is those digits whenever it has no more than 15: the value lies within
// half a unit of its last bit of that text, far inside half a unit of the 15th digit. A
// subnormal one has fewer bits than that.
Significant SignificantDigits(double value) {
  char buffer[40];
  if (value >= std::numeric_limits<double>::min()) {
    auto shortest =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Significant s = FromScientific(buffer, shortest.ptr);
    if (s.count <= 15) return s;
  }
  auto rounded =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  return FromScientific(buffer, rounded.ptr);
}

// The texts of the values written lately: a tick writes the same readings again and again.
class RecentTexts {
 public:
  const std::string* Find(std::uint64_t bits) const {
    const Slot& slot = slots_[Index(bits)];
    return slot.used && slot.bits == bits ? &slot.text : nullptr;
  }
  void Keep(std::uint64_t bits, const std::string& text) {
    Slot& slot = slots_[Index(bits)];
    slot = {bits, text, true};
  }

 private:
  static constexpr int kSlotBits = 8;
  static std::size_t Index(std::uint64_t bits) {
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }
  struct Slot {
    std::uint64_t bits = 0;
    std::string text;
    bool used = false;
  };
  std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

std::string Compose(double value) {
  const Significant s = SignificantDigits(std::fabs(value));
  const std::string_view digits(s.digits, static_cast<std::size_t>(s.count));
  const int integerDigits = s.exponent + 1;  // digits before the decimal point
  std::string text;
  text.reserve(static_cast<std::size_t>(s.count + std::abs(integerDigits) + 3));
  if (value < 0) text += '-';
  if (integerDigits <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-integerDigits), '0');
    text += digits;
  } else if (integerDigits >= s.count) {
    text += digits;
    text.append(static_cast<std::size_t>(integerDigits - s.count), '0');
  } else {
    text += digits.substr(0, static_cast<std::size_t>(integerDigits));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(integerDigits));
  }
  return text;
}

}  // namespace

std::string NumberText(double value) {
  // Never "0" for a value that is no number: it would pass for a real reading.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  thread_local RecentTexts recent;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if (const std::string* known = recent.Find(bits)) return *known;
  std::string text = Compose(value);
  recent.Keep(bits, text);
  return text;
}

std::string Cut(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number syntax at the start of `text` (after blanks were skipped), 0 if none.
std::size_t NumberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t exponentDigits = 0;
    while (j < text.size() && IsDigit(text[j])) ++j, ++exponentDigits;
    if (exponentDigits > 0) i = j;
  }
  return i;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The exponent's value, held within +-1e9: far beyond any double, and far from overflowing.
long SaturatedExponent(std::string_view exponent) {
  constexpr long kLimit = 1000000000;
  bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.remove_prefix(1);
  long value = 0;
  for (char c : exponent) value = std::min(kLimit, value * 10 + (c - '0'));
  return negative ? -value : value;
}

// Decimal order of magnitude of a number in the syntax above, for telling an underflow (a
// tiny number, taken as 0) from an overflow (no usable number).
long Magnitude(std::string_view number) {
  std::size_t i = (!number.empty() && (number[0] == '+' || number[0] == '-')) ? 1 : 0;
  long magnitude = 0;
  bool seenNonZero = false;
  bool afterPoint = false;
  long integerDigits = 0;
  long zerosAfterPoint = 0;
  for (; i < number.size() && (IsDigit(number[i]) || number[i] == '.'); ++i) {
    if (number[i] == '.') {
      afterPoint = true;
    } else if (!seenNonZero && number[i] == '0') {
      if (afterPoint) ++zerosAfterPoint;
    } else {
      if (!seenNonZero) magnitude = afterPoint ? -(zerosAfterPoint + 1) : 0;
      seenNonZero = true;
      if (!afterPoint) ++integerDigits;
    }
  }
  if (integerDigits > 0) magnitude = integerDigits - 1;
  if (i < number.size()) magnitude += SaturatedExponent(number.substr(i + 1));
  return magnitude;
}

std::optional<double> Convert(std::string_view number) {
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = !number.empty() && number.front() == '-';
    if (Magnitude(number) < 0) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  text = SkipBlanks(text);
  std::size_t length = NumberLength(text);
  if (length == 0) return std::nullopt;
  if (!SkipBlanks(text.substr(length)).empty()) return std::nullopt;
  return Convert(text.substr(0, length));
}

namespace {

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

PrecisionOf::PrecisionOf(double magnitude) {
  magnitude = std::fabs(magnitude);
  if (!std::isfinite(magnitude) || magnitude == 0) return;
  const int decimals = 14 - static_cast<int>(std::floor(std::log10(magnitude)));
  if (decimals <= 0 || decimals > 340) return;
  decimals_ = decimals;
  if (decimals <= 22) scale_ = kExactPowersOfTen[decimals];
}

double PrecisionOf::Round(double value) const {
  if (decimals_ == 0 || !std::isfinite(value)) return value;
  double rounded = value;
  if (scale_ != 0) {
    // The scale is exact: the division gives the double nearest the decimal.
    rounded = std::nearbyint(value * scale_) / scale_;
  } else {
    // Through decimal text, so that the rounding itself adds no binary noise.
    char text[400];
    auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals_);
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, rounded);
  }
  return rounded == 0 ? 0.0 : rounded;  // no negative zero
}

std::optional<double> ReadLeadingNumber(std::string_view text) {
  text = SkipBlanks(text);
  std::size_t length = NumberLength(text);
  if (length == 0) return std::nullopt;
  return Convert(text.substr(0, length));
}

double LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).value_or(0); }

double FloorToDecimals(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::floor(value * scale) / scale;
}

}  // namespace core
