// The exact schedule: the steps of an interval of any fraction of a second fall on whole
// microseconds and never drift.

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "logging/StepTime.h"

namespace {

using core::TimePoint;
using logging::ExactTime;
using logging::StepInterval;

TEST(StepTime, StepsOfAFractionalIntervalLandOnWholeSeconds) {
  const ExactTime start = TimePoint::FromSeconds(1000);
  const StepInterval interval{100 * 1000000, 14};  // 100 s in 14 steps
  // Step k (from 1) is due at start + (k - 1) x span / n.
  EXPECT_EQ(start.Plus(interval, 14), ExactTime(TimePoint::FromSeconds(1100)));
  EXPECT_EQ(start.Plus(interval, 1400000), ExactTime(TimePoint::FromSeconds(10001000)));
  ExactTime seventh = start.Plus(interval, 7);
  EXPECT_TRUE(seventh.IsWholeMicros());
  EXPECT_TRUE(seventh.ReachedAt(TimePoint::FromSeconds(1050)));
  EXPECT_FALSE(start.Plus(interval, 1).ReachedAt(TimePoint::FromSeconds(1007).PlusMicros(142857)));
  EXPECT_TRUE(start.Plus(interval, 1).ReachedAt(TimePoint::FromSeconds(1007).PlusMicros(142858)));
}

TEST(StepTime, AClockAdvancedStepByStepNeverDrifts) {
  logging::StepClock clock;
  clock.Reset(TimePoint::FromSeconds(0));
  const StepInterval interval{100 * 1000000, 14};
  for (int step = 0; step < 1400000; ++step) clock.Advance(interval);
  EXPECT_EQ(clock.Time(), ExactTime(TimePoint::FromSeconds(10000000)));
  EXPECT_TRUE(clock.Time().ReachedAt(TimePoint::FromSeconds(10000000)));
  EXPECT_FALSE(clock.Time().ReachedAt(TimePoint::FromSeconds(10000000).PlusMicros(-1)));
}

TEST(StepTime, ANewIntervalContinuesFromTheExactTime) {
  // 50/7 s, then steps of 6/7 s: one of each gives exactly 8 s.
  logging::StepClock clock;
  clock.Reset(TimePoint::FromSeconds(0));
  clock.Advance({50 * 1000000, 7});
  clock.Advance({6 * 1000000, 7});
  EXPECT_EQ(clock.Time(), ExactTime(TimePoint::FromSeconds(8)));
  EXPECT_TRUE(clock.Time().ReachedAt(TimePoint::FromSeconds(8)));
  clock.Advance({63 * 1000000, 1});
  EXPECT_EQ(clock.Time(), ExactTime(TimePoint::FromSeconds(71)));
}

TEST(StepTime, IntervalsCompareAsFractions) {
  EXPECT_EQ((StepInterval{120 * 1000000, 2}), StepInterval::Seconds(60));
  EXPECT_FALSE((StepInterval{630 * 1000000, 10}) == StepInterval::Seconds(60));
  EXPECT_DOUBLE_EQ((StepInterval{630 * 1000000, 10}).InSeconds(), 63);
}

}  // namespace
