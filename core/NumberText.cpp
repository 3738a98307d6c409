#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace core {

namespace {

// The significant digits (no trailing zeros) and the decimal exponent of the leading one.
struct Significant {
  char digits[32];  // room to copy 16 from any of the first 16
  int count = 0;
  int exponent = 0;
  std::uint64_t fifteen = 0;  // the 15 digits with their zeros, where integers found them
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

__extension__ typedef unsigned __int128 Wide;

// 5^k for k = 0..27, the powers that fit 64 bits.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

constexpr std::uint64_t kLeast15Digits = 100000000000000;    // 10^14
constexpr std::uint64_t kBeyond15Digits = 1000000000000000;  // 10^15

// The "00" to "99" of the two-digit numbers.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[static_cast<std::size_t>(2 * n)] = static_cast<char>('0' + n / 10);
    pairs[static_cast<std::size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// The eight digits of a number below 10^8, two at a time: `fixed` holds number / 10^6 with 32
// bits of fraction (a little above it, never below, so that no digit comes out one short; exact
// for every number below 10^8), each pair is its whole part and the fraction x 100 the next.
void PutEightDigits(std::uint32_t number, char* digits) {
  constexpr std::uint64_t kScale = 281474978;  // 2^48 / 10^6, rounded up, and one more
  std::uint64_t fixed = ((number * kScale) >> 16) + 1;
  const auto putPair = [&fixed](char* at) {
    std::memcpy(at, &kDigitPairs[2 * static_cast<std::size_t>(fixed >> 32)], 2);
    fixed = (fixed & 0xFFFFFFFF) * 100;
  };
  putPair(digits);
  putPair(digits + 2);
  putPair(digits + 4);
  putPair(digits + 6);
}

// The 15 digits of a number from 10^14 to 10^15 - 1: its first 7 (written as eight with a
// leading zero) and last 8 apart, so that the two runs do not wait for each other.
void PutFifteenDigits(std::uint64_t number, char* digits) {
  constexpr std::uint64_t kLastEight = 100000000;
  char first[8];
  PutEightDigits(static_cast<std::uint32_t>(number / kLastEight), first);
  std::memcpy(digits, first + 1, 7);
  PutEightDigits(static_cast<std::uint32_t>(number % kLastEight), digits + 7);
}

// 10^-13 to 10^14 as doubles: near enough to tell the power of ten of the leading digit but
// at its very border, where the integers below decide.
constexpr std::array<double, 28> kPowersOfTen = {
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
    1e1,   1e2,   1e3,   1e4,   1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
constexpr int kLeastExponent = -13;

// The 15 significant digits of a normal, positive value from 1e-13 up to 1e15, worked out in
// integers: value x 10^(14 - exponent) = mantissa x 5^k x 2^(binary exponent + k), rounded half
// to even on the exact product, as the 15-digit text of to_chars rounds it. False outside.
bool SignificantByIntegers(double value, Significant& s) {
  if (!(value >= kPowersOfTen.front() && value < 1e15)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binaryExponent = static_cast<int>(bits >> 52) - 1075;  // value = mantissa x 2^it
  // floor(log10 of 2^(binaryExponent + 52)): the leading digit's power, or one below it.
  int exponent = ((binaryExponent + 52) * 78913) >> 18;
  const auto power = static_cast<std::size_t>(exponent + 1 - kLeastExponent);
  if (power < kPowersOfTen.size() && value >= kPowersOfTen[power]) ++exponent;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = 14 - exponent;
    if (k < 0 || k >= static_cast<int>(kPowersOfFive.size())) return false;
    const Wide product = static_cast<Wide>(mantissa) * kPowersOfFive[static_cast<std::size_t>(k)];
    const int shift = -(binaryExponent + k);  // a right shift: the value is below 2^53
    if (shift <= 0 || shift > 126) return false;
    // The whole part with the first bit below it: the rest beyond that bit matters only when
    // the bit is set.
    const Wide halves = product >> (shift - 1);
    if (halves >= 2 * Wide{kBeyond15Digits}) {
      ++exponent;
      continue;
    }
    if (halves < 2 * Wide{kLeast15Digits}) {
      --exponent;
      continue;
    }
    auto digits = static_cast<std::uint64_t>(halves >> 1);
    if ((halves & 1) != 0) {
      const bool aboveHalf = (product & ((Wide{1} << (shift - 1)) - 1)) != 0;
      if (aboveHalf || (digits & 1) != 0) ++digits;  // half to even
    }
    if (digits == kBeyond15Digits) {  // rounded up to the next power of ten
      digits = kLeast15Digits;
      ++exponent;
    }
    s.exponent = exponent;
    s.fifteen = digits;
    PutFifteenDigits(digits, s.digits);
    s.count = 15;
    while (s.digits[s.count - 1] == '0') --s.count;  // the leading digit is no zero
    return true;
  }
  return false;
}

// 15 significant digits of a finite, positive value. For a normal double the shortest text that
// reads back as the value is those digits whenever it has no more than 15: the value lies within
// half a unit of its last bit of that text, far inside half a unit of the 15th digit. A
// subnormal one has fewer bits than that.
void SignificantDigits(double value, Significant& s) {
  if (SignificantByIntegers(value, s)) return;
  char buffer[40];
  if (value >= std::numeric_limits<double>::min()) {
    auto shortest =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    s = FromScientific(buffer, shortest.ptr);
    if (s.count <= 15) return;
  }
  auto rounded =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  s = FromScientific(buffer, rounded.ptr);
}

// The texts of the values written lately, those of up to kRoom characters: a tick writes the
// same readings again and again. Zero-initialized, so that it needs no construction.
class RecentTexts {
 public:
  static constexpr std::size_t kRoom = 31;
  // The slot's text, `kRoom` characters whatever its length, or null.
  const char* Find(std::uint64_t bits, std::size_t& length) const {
    const Slot& slot = slots_[Index(bits)];
    if (slot.length == 0 || slot.bits != bits) return nullptr;
    length = slot.length;
    return slot.text;
  }
  void Keep(std::uint64_t bits, std::string_view text) {
    if (text.size() > kRoom) return;
    Slot& slot = slots_[Index(bits)];
    slot.bits = bits;
    slot.length = static_cast<std::uint8_t>(text.size());
    // kRoom characters whatever the length: the text lies at the start of a NumberChars.
    std::memcpy(slot.text, text.data(), kRoom);
  }

 private:
  static constexpr int kSlotBits = 8;
  static std::size_t Index(std::uint64_t bits) {
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }
  struct Slot {
    std::uint64_t bits;
    std::uint8_t length;  // 0 for a slot not used yet
    char text[kRoom];
  };
  std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

// The texts of no number and of zero, which the cache never holds.
std::optional<std::string_view> SpecialText(double value) {
  // Never "0" for a value that is no number: it would pass for a real reading.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  return std::nullopt;
}

constinit thread_local RecentTexts recentTexts{};

constexpr int kWholeText = std::numeric_limits<int>::max();

}  // namespace

// The text of a finite, nonzero value.
void NumberChars::Compose(double value) {
  Significant s;
  SignificantDigits(std::fabs(value), s);
  const int integerDigits = s.exponent + 1;  // digits before the decimal point
  if (value < 0) Put('-');
  if (integerDigits <= 0) {
    Put('0');
    Put('.');
    Zeros(-integerDigits);
    Put(s.digits, s.count);
  } else if (integerDigits >= s.count) {
    Put(s.digits, s.count);
    Zeros(integerDigits - s.count);
  } else {
    Put(s.digits, integerDigits);
    Put('.');
    Put(s.digits + integerDigits, s.count - integerDigits);
  }
}

// Up to 16 of the digits: a whole 16 are copied, in one move, and those beyond overwritten or
// left unused.
void NumberChars::Put(const char* chars, int count) {
  std::memcpy(text_ + length_, chars, 16);
  length_ += static_cast<std::size_t>(count);
}

void NumberChars::Zeros(int count) {
  std::fill_n(text_ + length_, count, '0');
  length_ += static_cast<std::size_t>(count);
}

void NumberChars::CutTo(int count) {
  length_ = std::min(length_, static_cast<std::size_t>(std::max(count, 0)));
}

NumberChars ValueChars(double value, int count) {
  NumberChars chars;
  if (count <= 0) return chars;
  if (std::optional<std::string_view> special = SpecialText(value)) {
    special->copy(chars.text_, special->size());
    chars.length_ = special->size();
  } else {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (const char* known = recentTexts.Find(bits, chars.length_)) {
      std::memcpy(chars.text_, known, RecentTexts::kRoom);
    } else {
      chars.Compose(value);
      recentTexts.Keep(bits, chars.View());
    }
  }
  chars.CutTo(count);
  return chars;
}

std::string NumberText(double value) { return std::string(ValueChars(value, kWholeText).View()); }

std::string ValueText(double value, int count) {
  return std::string(ValueChars(value, count).View());
}

std::string Cut(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number syntax at the start of `text` (after blanks were skipped), read in one pass.
struct NumberScan {
  std::size_t length = 0;  // 0 if the text starts with no number
  bool negative = false;
  bool whole = true;         // its digits all fit in `digits`
  std::uint64_t digits = 0;  // them, as one integer
  long exponent = 0;         // the power of ten of the last of them
};

// The exponent's value, held within +-1e9: far beyond any double, and far from overflowing.
constexpr long kExponentLimit = 1000000000;

// Digits that always fit in 64 bits.
constexpr std::ptrdiff_t kDigitsRoom = 19;

// The exponent after an 'e' at `at`, added to `exponent`; returns where it ends, or `at` when
// no digit follows (then the number ends before the 'e').
const char* TakeExponent(const char* at, const char* last, long& exponent) {
  const char* end = at + 1;
  bool negative = false;
  if (end != last && (*end == '+' || *end == '-')) negative = *end++ == '-';
  const char* const digits = end;
  long value = 0;
  for (; end != last && IsDigit(*end); ++end)
    value = std::min(kExponentLimit, value * 10 + (*end - '0'));
  if (end == digits) return at;
  exponent += negative ? -value : value;
  return end;
}

// One pass over the number syntax, its value's digits taken on the way. They are counted in
// locals: a store into the result could be read back through a character pointer.
NumberScan ScanNumber(std::string_view text) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* at = first;
  bool negative = false;
  if (at != last && (*at == '+' || *at == '-')) negative = *at++ == '-';
  std::uint64_t digits = 0;
  std::ptrdiff_t room = kDigitsRoom;
  bool whole = true;
  // Takes the digits from `at` on while the room lasts; whole no more when more follow.
  auto takeDigits = [&] {
    const char* const run = at;
    const char* const end = at + std::min(last - at, room);
    for (; at != end; ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9) break;
      digits = digits * 10 + digit;
    }
    room -= at - run;
    if (at == end)
      for (; at != last && IsDigit(*at); ++at) whole = false;
    return at != run;
  };
  bool anyDigit = takeDigits();
  long exponent = 0;
  if (at != last && *at == '.') {
    const char* const fraction = ++at;
    if (takeDigits()) anyDigit = true;
    exponent = fraction - at;
  }
  if (!anyDigit) return {};
  if (at != last && (*at == 'e' || *at == 'E')) at = TakeExponent(at, last, exponent);
  return {static_cast<std::size_t>(at - first), negative, whole, digits, exponent};
}

// The value when the digits and their power of ten are both exact doubles: one operation, so
// one rounding, the correct one, as from_chars gives it.
std::optional<double> ExactValue(const NumberScan& scan) {
  constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
  constexpr long kExactPowers = 22;
  if (!scan.whole || scan.digits > kExactIntegers || scan.exponent < -kExactPowers ||
      scan.exponent > kExactPowers)
    return std::nullopt;
  double value = static_cast<double>(scan.digits);
  if (scan.exponent < 0)
    value /= kExactPowersOfTen[-scan.exponent];
  else
    value *= kExactPowersOfTen[scan.exponent];
  return scan.negative ? -value : value;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// An exponent's text as a value within kExponentLimit.
long SaturatedExponent(std::string_view exponent) {
  bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.remove_prefix(1);
  long value = 0;
  for (char c : exponent) value = std::min(kExponentLimit, value * 10 + (c - '0'));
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

// The form nearly every item of a log has, read in one short pass: a sign, up to 19 digits with
// at most one "." among them, and nothing else. False for any other text, which the full
// syntax reads; true with the value when the digits and their power of ten are exact doubles.
bool PlainDecimal(std::string_view text, double& value) {
  const char* at = text.data();
  const char* const last = at + text.size();
  bool negative = false;
  if (at != last && (*at == '-' || *at == '+')) negative = *at++ == '-';
  const char* const start = at;
  const char* point = nullptr;
  std::uint64_t digits = 0;
  for (; at != last; ++at) {
    const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
    if (digit <= 9) {
      digits = digits * 10 + digit;
    } else if (*at == '.' && point == nullptr) {
      point = at;
    } else {
      return false;
    }
  }
  const std::ptrdiff_t count = (at - start) - (point != nullptr);
  const std::ptrdiff_t decimals = point == nullptr ? 0 : last - point - 1;
  if (count == 0 || count > kDigitsRoom || decimals > 22 || digits > std::uint64_t{1} << 53)
    return false;
  value = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  if (negative) value = -value;
  return true;
}

// The number at the start of `text` after its blanks; with `whole`, only when nothing but
// blanks follows it.
std::optional<double> ReadStart(std::string_view text, bool whole) {
  text = SkipBlanks(text);
  const NumberScan scan = ScanNumber(text);
  if (scan.length == 0) return std::nullopt;
  if (whole && !SkipBlanks(text.substr(scan.length)).empty()) return std::nullopt;
  if (std::optional<double> exact = ExactValue(scan)) return exact;
  return Convert(text.substr(0, scan.length));
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  // Apart from the full syntax, which needs a frame of its own.
  if (double plain = 0; PlainDecimal(text, plain)) return plain;
  return ReadStart(text, true);
}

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

std::optional<double> ReadLeadingNumber(std::string_view text) { return ReadStart(text, false); }

double LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).value_or(0); }

double SettledNumber(double value) {
  if (value == 0) return 0.0;               // "0", also for -0
  if (!std::isfinite(value)) return value;  // "nan" and "inf" read as no number
  const auto throughText = [value] { return ReadNumber(NumberText(value)).value_or(value); };
  Significant s;
  if (!SignificantByIntegers(std::fabs(value), s)) return throughText();
  const int power = s.exponent - (s.count - 1);  // of the last digit
  if (-power >= static_cast<int>(std::size(kExactPowersOfTen))) return throughText();
  // The digits and their power of ten are exact doubles: one operation rounds them as reading
  // their text does.
  constexpr std::array<std::uint64_t, 15> kTens = [] {
    std::array<std::uint64_t, 15> tens{};
    std::uint64_t ten = 1;
    for (std::uint64_t& t : tens) {
      t = ten;
      ten *= 10;
    }
    return tens;
  }();
  const std::uint64_t digits = s.fifteen / kTens[static_cast<std::size_t>(15 - s.count)];
  const double settled = power < 0 ? static_cast<double>(digits) / kExactPowersOfTen[-power]
                                   : static_cast<double>(digits) * kExactPowersOfTen[power];
  return value < 0 ? -settled : settled;
}

namespace {

// floor(scaled) through a 64-bit integer: exact, since every double at or above 2^52 is whole.
double FloorWhole(double scaled) {
  constexpr double kIntegerRoom = 0x1p63;
  if (!(std::fabs(scaled) < kIntegerRoom)) return std::floor(scaled);  // also nan and inf
  // Cut towards zero, then one down for a negative value with a fraction.
  auto whole = static_cast<std::int64_t>(scaled);
  if (static_cast<double>(whole) > scaled) --whole;
  // floor keeps the sign of a zero: -0 stays -0.
  return whole == 0 ? std::copysign(0.0, scaled) : static_cast<double>(whole);
}

}  // namespace

double FloorToDecimals(double value, int decimals) {
  constexpr int kExactPowers = static_cast<int>(std::size(kExactPowersOfTen));
  if (decimals < 0 || decimals >= kExactPowers) {
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale) / scale;
  }
  // The table holds exactly what pow gives for these powers.
  const double scale = kExactPowersOfTen[decimals];
  return FloorWhole(value * scale) / scale;
}

}  // namespace core
