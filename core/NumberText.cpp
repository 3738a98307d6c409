#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace core {

std::string NumberText(double value) {
  // Never "0" for a value that is no number: it would pass for a real reading.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  // 15 significant digits: d.dddddddddddddde[+-]x
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, 14);
  std::string_view scientific(buffer, result.ptr - buffer);
  std::size_t e = scientific.find('e');
  std::string digits;
  digits += scientific[0];
  digits += scientific.substr(2, e - 2);
  int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  int integerDigits = exponent + 1;  // digits before the decimal point
  if (integerDigits <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-integerDigits), '0');
    text += digits;
  } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
    text += digits;
    text.append(integerDigits - digits.size(), '0');
  } else {
    text += digits.substr(0, integerDigits);
    text += '.';
    text += digits.substr(integerDigits);
  }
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

double LeadingNumber(std::string_view text) {
  text = SkipBlanks(text);
  std::size_t length = NumberLength(text);
  if (length == 0) return 0;
  return Convert(text.substr(0, length)).value_or(0);
}

double FloorToDecimals(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::floor(value * scale) / scale;
}

}  // namespace core
