#pragma once
// Exact schedule times. A step interval is a span divided into a whole number of steps, held
// as that fraction; a due time is a point plus whole steps, so step k of a run is exactly
// start + k x span / n however long the run, and a step due at a whole second is taken by the
// tick of that second.

#include <cstdint>
#include <string>

#include "core/Clock.h"

namespace logging {

// span / steps, exactly; steps > 0.
struct StepInterval {
  std::int64_t spanMicros = 0;
  std::int64_t steps = 1;

  static StepInterval Seconds(std::int64_t seconds) {
    return {seconds * core::TimePoint::kMicrosPerSecond, 1};
  }
  double InSeconds() const;
  // Equal as fractions: 120 s / 2 is 60 s / 1.
  bool operator==(const StepInterval& other) const;
};

// A point in time to within no rounding at all: whole microseconds and a fraction of one.
class ExactTime {
 public:
  ExactTime() = default;
  ExactTime(core::TimePoint point) : micros_(point.micros) {}  // NOLINT: every point is exact

  // This point plus `count` intervals; exact while the fractions met along a run keep a
  // common denominator below 2^40, else rounded up to the next microsecond.
  ExactTime Plus(const StepInterval& interval, std::int64_t count = 1) const;
  ExactTime PlusMicros(std::int64_t micros) const;
  // Whether a clock at `now` has reached this point.
  bool ReachedAt(core::TimePoint now) const {
    return now.micros > micros_ || (now.micros == micros_ && numerator_ == 0);
  }
  // The whole microseconds at or before it.
  core::TimePoint Floor() const { return {micros_}; }
  bool IsWholeMicros() const { return numerator_ == 0; }
  bool operator==(const ExactTime&) const = default;  // kept in lowest terms

 private:
  std::int64_t micros_ = 0;
  std::int64_t numerator_ = 0;  // 0 <= numerator_ < denominator_, in lowest terms
  std::int64_t denominator_ = 1;
};

// NextStepTime: an origin plus a count of steps of one interval. A step of another interval
// (a new composition) moves the origin to the current time first.
class StepClock {
 public:
  void Reset(ExactTime origin) {
    origin_ = origin;
    count_ = 0;
  }
  void Advance(const StepInterval& interval);
  ExactTime Time() const { return origin_.Plus(interval_, count_); }

 private:
  ExactTime origin_;
  StepInterval interval_;
  std::int64_t count_ = 0;
};

}  // namespace logging
