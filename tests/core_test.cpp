// The shared vocabulary: the number-to-text rule, reading numbers, and the clock.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/NumberText.h"

namespace {

using namespace core;

// The text carries 15 significant digits, drops trailing zeros and never switches to an exponent,
// so 1e20 is written out in full. 0.1 + 0.2 is stored as 0.30000000000000004; its first 15 digits
// are 0.300000000000000, which leaves "0.3".
TEST(NumberText, PlainDecimalWith15SignificantDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {243.75, "243.75"},
      {-57.5, "-57.5"},
      {0.1 + 0.2, "0.3"},
      {0.0006103515625, "0.0006103515625"},
      {9.99755859375, "9.99755859375"},
      {1e-7, "0.0000001"},
      {1234567.8, "1234567.8"},
      {1e20, "100000000000000000000"},
      {2.0 / 3.0, "0.666666666666667"},
      {-0.5, "-0.5"},
      // Never "0" for what is no number.
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The rule as printf states it: 15 significant digits, then the zeros and the exponent undone.
std::string ReferenceNumberText(double value) {
  // Zero and the non-finite values have no leading digit and exponent to rearrange, so their text
  // comes from NumberText itself. The random test can reach them when a product underflows or
  // overflows; the table above holds the texts they must have.
  if (value == 0 || !std::isfinite(value)) return NumberText(value);
  char buffer[64];
  // One digit before the point and 14 after it make the 15. The magnitude is printed without its
  // sign so that buffer[0] is a digit: 243.75 gives "2.43750000000000e+02".
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  // Skips the point at buffer[1], leaving the 15 digits in one run.
  std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 14);
  // The text after 'e' has a sign and at least two digits, which atoi reads as they are: "+02" is
  // 2 and "-04" is -4.
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // An exponent of 2 means three digits stand before the point, so the digits "24375" later split
  // into "243" and "75".
  const int integerDigits = exponent + 1;
  const int count = static_cast<int>(digits.size());
  std::string text = value < 0 ? "-" : "";
  // Below 1 the zeros after the point have to be put back: 0.0006103515625 has exponent -4, so
  // integerDigits is -3 and three zeros precede "6103515625".
  if (integerDigits <= 0) return text + "0." + std::string(-integerDigits, '0') + digits;
  // With no digits left for a fraction, the number is filled up to its size and gets no point:
  // 1e20 has the single digit "1" and 21 integer digits, so 20 zeros follow.
  if (integerDigits >= count) return text + digits + std::string(integerDigits - count, '0');
  return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

// Checks NumberText against the slower printf construction on many generated values, then on
// chosen edges and on values that come round again.
TEST(NumberText, AgreesWithThePrintfRuleOverEveryMagnitude) {
  // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
  std::mt19937_64 random(20270101);
  std::uniform_int_distribution<int> digits(1, 17), power(-320, 308);
  for (int i = 0; i < 200000; ++i) {
    // Short decimals (readings, settings) and full binary fractions, tiny to huge.
    const double mantissa = std::ldexp(static_cast<double>(random() >> 11), -53);
    // Scaling by a power of ten and rounding gives a whole number of up to 17 digits, more than
    // the 15 that are kept, so some of these inputs need rounding and others do not.
    const double rounded = std::round(mantissa * std::pow(10.0, digits(random)));
    // Odd rounds use the short decimal and even ones the full binary fraction. The powers reach
    // past both ends of a normal double, so subnormal, zero and infinite products can occur.
    const double value = (i % 2 ? rounded : mantissa) * std::pow(10.0, power(random));
    // Every third value is negated; the others keep their sign.
    const double signedValue = i % 3 ? value : -value;
    // ASSERT ends the test at the first mismatch, where EXPECT could print up to 200000 of them.
    ASSERT_EQ(NumberText(signedValue), ReferenceNumberText(signedValue)) << signedValue;
  }
  // The limits of the type, and values at or near a carry. 999999999999999.5 rounds up to
  // 1000000000000000, which raises the exponent from 14 to 15 and leaves a single digit after the
  // zeros are dropped.
  for (double edge : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                      std::numeric_limits<double>::denorm_min(), 0.1 + 0.2, 1e15, 999999999999999.5,
                      9.999999999999995, 0.30000000000000004})
    EXPECT_EQ(NumberText(edge), ReferenceNumberText(edge)) << edge;
  // A value written again, as each tick does, and its neighbours and negation.
  for (double again :
       {243.75, 2.0 / 3.0, 243.75, -243.75, std::nextafter(243.75, 300.0), 2.0 / 3.0})
    EXPECT_EQ(NumberText(again), ReferenceNumberText(again)) << again;
}

// Each input is exactly representable and lies midway between two 15-digit decimals, so the tie
// rule alone decides. In 123456789012345.5 the last kept digit 5 is odd and goes up to 6; in
// 123456789012344.5 the 4 is even and stays.
TEST(NumberText, AHalfAtTheSixteenthDigitRoundsToEven) {
  // Exact halves: the 15 digits are rounded from the exact binary value, not from a shorter text.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {123456789012345.5, "123456789012346"},   {123456789012344.5, "123456789012344"},
      {-123456789012344.5, "-123456789012344"}, {100000000000000.5, "100000000000000"},
      {999999999999999.5, "1000000000000000"},  {12345678901234.25, "12345678901234.2"},
      {12345678901234.75, "12345678901234.8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.text;
    // The reference has to agree as well, so this also checks that the C library's printf breaks
    // exact ties towards the even digit.
    EXPECT_EQ(NumberText(c.value), ReferenceNumberText(c.value)) << c.text;
  }
}

TEST(NumberText, CutKeepsTheFirstCharacters) {
  EXPECT_EQ(ValueText(123.456789, 6), "123.45");
  EXPECT_EQ(ValueText(1234567.8, 6), "123456");
  EXPECT_EQ(ValueText(243.75, 2), "24");
  EXPECT_EQ(Cut("abc", 0), "");
  EXPECT_EQ(Cut("abc", 9), "abc");
}

// An empty optional means that the text is no number, which keeps it apart from a real 0. At least
// one digit is required, on either side of the point, and blanks may surround the number but not
// split it from its sign. A number out of range is still a number, while the words "inf" and "nan"
// are not.
TEST(ReadNumber, AcceptsTheNumberSyntaxOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"5", 5},
      {" 2", 2},
      {"0 ", 0},
      {"-1.5", -1.5},
      {"+3", 3},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"2.5E-1", 0.25},
      {" - 4", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1e", std::nullopt},
      {"0x10", std::nullopt},
      {"1,5", std::nullopt},
      // Beyond a double: infinity with its sign, or 0; exponents beyond a long as well.
      {"1e999", HUGE_VAL},
      {"-1e999", -HUGE_VAL},
      {"1e-999", 0},
      {"10e9999999999999999999", HUGE_VAL},
      {"0.01e-9999999999999999999", 0},
      {"-0.5e+99999999999999999999999", -HUGE_VAL},
      {"1e-320", 1e-320},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
  };
  // Optionals compare by ordinary double equality, which treats 0 and -0 as equal; the sign of a
  // zero is checked bit by bit in the next test.
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

// A number reads as from_chars reads it, to the bit: where the digits and their power of ten
// are exact doubles, near those limits, and far beyond them.
TEST(ReadNumber, ReadsEveryNumberAsFromChars) {
  // 9007199254740992 is 2^53, above which a double no longer holds every integer. 9007199254740993
  // lies midway between two doubles and must round to the even one, 9007199254740992.
  std::vector<std::string> texts = {
      // zeros, and the largest exact integer and its neighbour
      "0", "-0", "-0.0e5", "0e-400", "9007199254740992", "9007199254740993", "-9007199254740993",
      "900719925474099.3", "9007199254740992e22", "9007199254740992e-22",
      // the largest exact powers of ten and the first ones beyond
      "1e22", "1e23", "1e-22", "1e-23", "0.1", "0.3", "123.500000",
      // more digits than 64 bits hold, leading zeros among them
      "1234567890123456789", "12345678901234567890", "123456789012345678901234567890",
      "0.000000000000000000000000001", "1.0000000000000000001", "00000000000000000000001.5",
      "0.30000000000000001665",
      // the ends of a double
      "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
      // a point at either end
      "5.", ".5", "-.5e+1"};
  std::mt19937 random(31);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    // One to twenty digits; twenty can exceed what an unsigned 64-bit integer holds.
    const int digits = 1 + static_cast<int>(random() % 20);
    // The result runs from -1 to digits. 0 puts the point first, and digits is never reached by d,
    // so it gives no point either. A point after the last digit cannot arise here, which is why
    // "5." stands in the fixed list.
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    // About a third of the texts get an exponent from -30 to 30, small enough that none of these
    // numbers leaves the range of a double.
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    // Makes sure that the reference itself is usable: from_chars must take the whole text and
    // report no range error. It accepts no leading plus, so none of the texts has one.
    ASSERT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    const std::optional<double> read = ReadNumber(text);
    ASSERT_TRUE(read) << text;
    // Comparing the bits tells "-0" from "0" and catches an error of one unit in the last place.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

// The number of decimals comes from the magnitude given to PrecisionOf, not from the value
// rounded. 0.1 - 0.3 / 3 leaves about 1.4e-17, far below the fifteenth digit of 0.3, so it becomes
// an exact 0.
TEST(PrecisionOf, DropsWhatLiesBelowTheFifteenthDigitOfTheMagnitude) {
  EXPECT_EQ(core::PrecisionOf(0.3).Round(0.1 - 0.3 / 3), 0);
  EXPECT_EQ(core::NumberText(core::PrecisionOf(1000).Round(1000 - 999.999 * (1 - 1e-16))), "0.001");
  // The magnitude 1 leaves 14 decimals, hence 14 threes; a third rounded to 15 digits of its own
  // would have 15.
  EXPECT_EQ(core::PrecisionOf(1).Round(1.0 / 3), 0.33333333333333);  // 15 digits of 1.0...
  EXPECT_EQ(core::PrecisionOf(5e20).Round(5e20 + 1), 5e20 + 1);      // nothing below a unit to drop
  // Zero has no leading digit to count from, and the value passes through unchanged.
  EXPECT_EQ(core::PrecisionOf(0).Round(7), 7);
}

// FloorToDecimals must match the plain formula to the last bit, including where that formula is
// inexact or overflows. The values crowd the places where a shortcut could differ: signed zeros,
// both sides of a decimal step, and the limits of a 64-bit integer after scaling.
TEST(FloorToDecimals, GivesWhatFloorOverAPowerOfTenGives) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,
                           -0.0,
                           1e-300,
                           -1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           0.000009999999,
                           0.00001,
                           -0.00001,
                           2.0 / 3.0,
                           -2.0 / 3.0,
                           0.1 + 0.2,
                           4095 / 409.6,
                           16383 / 1638.4,
                           9.99999999999,
                           -9.99999999999,
                           123456.789012345,
                           -0.999999,
                           -1.0,
                           1e13 + 0.5,
                           92233720368547.75,   // x 1e5 just below 2^63
                           92233720368547.77,   // x 1e5 at 2^63
                           -92233720368547.77,  // x 1e5 at -2^63
                           4503599627370495.5,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::max(),
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values)
    for (int decimals : {-3, 0, 1, 5, 9, 15, 22, 23, 30}) {
      // Powers of ten are exact doubles up to 10^22, so 22 and 23 decimals stand on either side of
      // that limit; -3 floors to whole thousands.
      const double scale = std::pow(10.0, decimals);
      // The floor goes towards minus infinity, so -1e-300 at 5 decimals gives -0.00001, not 0.
      // When the product overflows, as the largest double does at 1 decimal, the expected result
      // is infinity.
      const double expected = std::floor(value * scale) / scale;
      const double floored = FloorToDecimals(value, decimals);
      // Bit for bit: the sign of a zero and a nan count too.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(floored), std::bit_cast<std::uint64_t>(expected))
          << value << " to " << decimals;
    }
}

// SettledNumber must equal a trip through text, bit for bit. 255.49999999999997 prints as "255.5"
// at 15 digits, so it settles to 255.5.
TEST(SettledNumber, IsTheNumberTheTextReadsBackAs) {
  const auto throughText = [](double value) {
    // NumberText writes "inf" and "nan", which ReadNumber refuses, so value_or hands those values
    // back as they were.
    return ReadNumber(NumberText(value)).value_or(value);
  };
  std::vector<double> values = {0.0,
                                -0.0,
                                255.49999999999997,
                                159.49999999999997,
                                2.0 / 3.0,
                                1e-8,
                                1.2345678901234567e-9,
                                999999999999999.5,
                                1e15,
                                1e300,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> power(-12, 16);
  for (int i = 0; i < 100000; ++i) {
    const double mantissa = std::ldexp(static_cast<double>(random() >> 11), -53);
    // Alternates the sign and spreads the values from below 1e-12 up to 1e16, where the 15 digits
    // end before, at or beyond the decimal point.
    values.push_back((i % 2 ? 1 : -1) * mantissa * std::pow(10.0, power(random)));
  }
  for (double value : values)
    ASSERT_EQ(std::bit_cast<std::uint64_t>(SettledNumber(value)),
              std::bit_cast<std::uint64_t>(throughText(value)))
        << value;
}

// Reads as far as the text stays a number and ignores the rest. No number at all gives 0, the same
// as a real zero; a caller that must tell them apart needs ReadLeadingNumber.
TEST(LeadingNumber, TakesTheNumberAtTheStart) {
  EXPECT_EQ(LeadingNumber("12abc"), 12);
  EXPECT_EQ(LeadingNumber(" 0.25V"), 0.25);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(LeadingNumber("-"), 0);
}

// ".e5" has a point and an exponent but no digit, so it holds no number. "1e999x" does hold one,
// too large for a double, and reads as infinity.
TEST(ReadLeadingNumber, TellsAStartWithoutANumberFromAZero) {
  const struct {
    const char* text;
    std::optional<double> read;
  } cases[] = {
      {"0V", 0},
      {" 0.25V", 0.25},
      {"-3 V", -3},
      {"1e999x", HUGE_VAL},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".e5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadLeadingNumber(c.text), c.read) << c.text;
}

TEST(Clock, CivilDatesRoundTripAndUsTextIsTwelveHour) {
  // 0 is the epoch and -86400 one day before it, so the conversion has to work with negative day
  // counts too.
  for (std::int64_t seconds : {std::int64_t{0}, std::int64_t{951782400}, std::int64_t{1798761600},
                               std::int64_t{-86400}, std::int64_t{253402300799}})
    EXPECT_EQ(SecondsFromCivil(CivilFromSeconds(seconds)), seconds);
  // Hour 12 stays 12 with PM and hour 0 becomes 12 with AM. Month, day and hour are written
  // without padding, minutes and seconds with two digits.
  EXPECT_EQ(UsDateTimeText({2027, 1, 1, 12, 0, 0}), "1/1/2027 12:00:00 PM");
  EXPECT_EQ(UsDateTimeText({1996, 5, 20, 0, 5, 9}), "5/20/1996 12:05:09 AM");
  EXPECT_EQ(UsDateTimeText({1996, 5, 20, 20, 50, 0}), "5/20/1996 8:50:00 PM");
  // A century year is a leap year only when 400 divides it, so 2000 has a 29 February and 1900 has
  // none.
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2027, 13, 1));
}

TEST(VirtualClock, KeepsMicrosecondsAndShowsWholeSeconds) {
  VirtualClock clock({2027, 1, 1, 12, 0, 0});
  // Five steps of 200000 microseconds add up to exactly one second; none of them is lost although
  // each is less than a second.
  for (int i = 0; i < 5; ++i) clock.Advance(200000);
  EXPECT_EQ(clock.Now(), (LocalDateTime{2027, 1, 1, 12, 0, 1}));
  clock.Advance(100000);
  EXPECT_EQ(clock.Now().second, 1);
  EXPECT_TRUE(clock.SetDate(1997, 12, 24));
  // A refused date or time changes nothing: the final check still finds 24 December, with the time
  // of day that SetDate left alone.
  EXPECT_FALSE(clock.SetDate(1997, 2, 30));
  EXPECT_FALSE(clock.SetTime(24, 0, 0));
  EXPECT_EQ(clock.Now(), (LocalDateTime{1997, 12, 24, 12, 0, 1}));
}
TEST(TimePoint, WholeSecondsRoundDownAlsoBeforeTheEpoch) {
  const LocalDateTime noon{2027, 1, 1, 12, 0, 0};
  const TimePoint start = TimePoint::FromLocal(noon);
  EXPECT_EQ(start.PlusMicros(999999).Local(), noon);
  EXPECT_EQ(start.PlusMicros(1000000).Local().second, 1);
  // One microsecond before the epoch belongs to second -1. Division that truncates towards zero
  // would give 0 and show the wrong day.
  EXPECT_EQ(TimePoint{-1}.WholeSeconds(), -1);
  EXPECT_EQ(TimePoint{-1}.Local(), (LocalDateTime{1969, 12, 31, 23, 59, 59}));
  // Five ticks of 0.2 s make exactly one second.
  TimePoint t = start;
  for (int i = 0; i < 5; ++i) t = t.PlusMicros(200000);
  // Compares the time points themselves, so a leftover microsecond would fail here even though the
  // displayed second were right.
  EXPECT_EQ(t, TimePoint::FromSeconds(SecondsFromCivil(noon) + 1));
}

}  // namespace
