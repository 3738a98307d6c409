/*
 * Adds rational step lengths to a time held as whole microseconds plus a reduced fraction, with
 * 128-bit products and integer division, so nothing is rounded until a common denominator passes
 * 2^40. StepClock stores an origin, an interval and a count and works the time out from the origin
 * through Plus on each call, so a rounding at one step is not carried into the next.
 */
#include "logging/StepTime.h"

#include <numeric>

namespace logging {

namespace {

// Products of a span and a step count need more than 64 bits.
__extension__ typedef __int128 Wide;

constexpr std::int64_t kMaxDenominator = std::int64_t{1} << 40;

// Floor division for a positive divisor.
Wide FloorDiv(Wide value, Wide divisor) {
  Wide quotient = value / divisor;
  if (value % divisor != 0 && value < 0) --quotient;
  return quotient;
}

}  // namespace

double StepInterval::InSeconds() const {
  return static_cast<double>(spanMicros) / static_cast<double>(steps) / 1e6;
}

bool StepInterval::operator==(const StepInterval& other) const {
  // Cross-multiplied to avoid division; holds for positive step counts.
  return static_cast<Wide>(spanMicros) * other.steps == static_cast<Wide>(other.spanMicros) * steps;
}

ExactTime ExactTime::Plus(const StepInterval& interval, std::int64_t count) const {
  if (count == 0 || interval.steps <= 0) return *this;
  // count x span / steps = whole + remainder / steps, the remainder in [0, steps).
  Wide total = static_cast<Wide>(interval.spanMicros) * count;
  // 1 s / 3 steps, count 2: total 2000000, whole 666666, remainder 2. With count -1 the floor is
  // -333334 and the remainder again 2, so the fraction stays non-negative.
  Wide whole = FloorDiv(total, interval.steps);
  std::int64_t remainder = static_cast<std::int64_t>(total - whole * interval.steps);
  std::int64_t steps = interval.steps;
  std::int64_t common = std::gcd(remainder, steps);
  if (common > 1) remainder /= common, steps /= common;

  ExactTime result = *this;
  result.micros_ += static_cast<std::int64_t>(whole);
  if (remainder == 0) return result;
  std::int64_t denominator = denominator_ / std::gcd(denominator_, steps) * steps;
  if (denominator > kMaxDenominator) {
    // The next whole microsecond: never reached before the exact time.
    bool carry =
        static_cast<Wide>(numerator_) * steps + static_cast<Wide>(remainder) * denominator_ >
        static_cast<Wide>(denominator_) * steps;
    // Both fractions are below 1 and the remainder is not 0, so their sum lies between 0 and 2.
    result.micros_ += carry ? 2 : 1;
    result.numerator_ = 0;
    result.denominator_ = 1;
    return result;
  }
  std::int64_t numerator =
      numerator_ * (denominator / denominator_) + remainder * (denominator / steps);
  result.micros_ += numerator / denominator;
  numerator %= denominator;
  // Zero becomes 0/1, the single form the defaulted equality relies on.
  std::int64_t reduce = numerator == 0 ? denominator : std::gcd(numerator, denominator);
  result.numerator_ = numerator / reduce;
  result.denominator_ = denominator / reduce;
  return result;
}

ExactTime ExactTime::PlusMicros(std::int64_t micros) const {
  ExactTime result = *this;
  result.micros_ += micros;
  return result;
}

void StepClock::Advance(const StepInterval& interval) {
  if (!(interval == interval_)) {
    // Time() still needs the old interval and count, so it runs before they are replaced.
    origin_ = Time();
    interval_ = interval;
    count_ = 0;
  }
  ++count_;
}

}  // namespace logging
