#pragma once
// The one rule for turning numbers into text and back, used by every field, label and file:
// 15 significant digits in plain decimal form (never an exponent), no trailing zeros, "-" for
// negatives and a leading "0" below 1. Shown values are then cut, not rounded, to a number of
// characters.

#include <optional>
#include <string>
#include <string_view>

namespace core {

std::string NumberText(double value);

// The first `count` characters of the text (all of it when shorter; none for count <= 0).
std::string Cut(std::string_view text, int count);

// NumberText cut to `count` characters.
std::string ValueText(double value, int count);

// A number's text held in place, for a caller that copies it on: no string is made.
class NumberChars {
 public:
  std::string_view View() const { return {text_, length_}; }

 private:
  friend NumberChars ValueChars(double value, int count);
  NumberChars() = default;
  void Compose(double value);
  void Put(char c) { text_[length_++] = c; }
  void Put(const char* chars, int count);
  void Zeros(int count);
  void CutTo(int count);

  // The longest text, "-0." with 323 zeros and 15 digits, and 32 to copy beyond it.
  char text_[376];
  std::size_t length_ = 0;
};

// ValueText(value, count), held in place.
NumberChars ValueChars(double value, int count);

// A text reads as a number when it is: optional blanks, an optional sign, digits with at most
// one ".", an optional exponent (e or E, optional sign, digits), optional blanks, and nothing
// else; at least one digit before the exponent. Independent of the locale. A number too large
// for a double reads as infinity with its sign, one too small as 0: a field that takes only
// finite numbers refuses the infinity.
std::optional<double> ReadNumber(std::string_view text);

// Rounds values to the 15th significant digit of a magnitude: what arithmetic on numbers of
// that size leaves below their precision (0.1 - 0.3 / 3 as -2.8e-17) goes.
class PrecisionOf {
 public:
  explicit PrecisionOf(double magnitude);
  double Round(double value) const;

 private:
  int decimals_ = 0;  // nothing to round when 0
  double scale_ = 0;  // 10^decimals_ where that is an exact double, else 0
};

// The number at the start of the text, 0 when it does not start with one (leading blanks are
// skipped): "12abc" gives 12, "abc" and "" give 0.
double LeadingNumber(std::string_view text);
// The same, but none when the text does not start with a number.
std::optional<double> ReadLeadingNumber(std::string_view text);

// What ReadNumber makes of NumberText(value), and the value itself when that is no number: the
// value settled to its 15 digits, with no text written and read.
double SettledNumber(double value);

// Truncation towards minus infinity to the given number of decimals.
double FloorToDecimals(double value, int decimals);

}  // namespace core
