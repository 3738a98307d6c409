// TimeText and the reading of typed dates and times.

#include <gtest/gtest.h>

#include "core/TimeText.h"

namespace {

using core::DateText;
using core::DaysFromCivil;
using core::LocalDateTime;
using core::ReadDate;
using core::ReadTimeOfDay;
using core::TimePoint;
using core::TimeText;

// Of these cases only exact midnight loses its time part; a second later hour 0 is written as 12
// AM, and hour 12 is written as 12 PM.
TEST(TimeText, UsDateAndTwelveHourClock) {
  struct Case {
    LocalDateTime time;
    const char* text;
  };
  const Case cases[] = {
      {{1996, 5, 20, 20, 50, 0}, "5/20/96 8:50:00 PM"},
      {{1997, 1, 5, 9, 5, 0}, "1/5/97 9:05:00 AM"},
      {{1996, 5, 21, 0, 0, 0}, "5/21/96"},  // midnight: the date alone
      {{1996, 5, 21, 0, 0, 1}, "5/21/96 12:00:01 AM"},
      {{1996, 5, 21, 12, 0, 0}, "5/21/96 12:00:00 PM"},
      {{2000, 12, 31, 23, 59, 59}, "12/31/00 11:59:59 PM"},
      {{2026, 12, 22, 7, 3, 9}, "12/22/26 7:03:09 AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeText(TimePoint::FromLocal(c.time)), c.text);
}

// The fraction is cut, yet it still counts for the midnight rule: 0.4 s past midnight shows
// 12:00:00 AM, where midnight itself shows no time. One microsecond before must fall back to
// 11:59:59 PM of the day before, not round up.
TEST(TimeText, PartsOfASecondAreDroppedAndNoMidnight) {
  TimePoint midnight = TimePoint::FromLocal({1996, 5, 21, 0, 0, 0});
  EXPECT_EQ(TimeText(midnight.PlusMicros(400000)), "5/21/96 12:00:00 AM");
  EXPECT_EQ(TimeText(midnight.PlusMicros(-1)), "5/20/96 11:59:59 PM");
}

TEST(TimeText, TimeOfDayAlone) {
  EXPECT_EQ(core::TimeOfDayText(0), "12:00:00 AM");
  EXPECT_EQ(core::TimeOfDayText(10 * 3600 + 11 * 60), "10:11:00 AM");
  EXPECT_EQ(core::TimeOfDayText(20 * 3600 + 50 * 60), "8:50:00 PM");
}

TEST(ReadDate, TypedForms) {
  struct Case {
    const char* text;
    int year, month, day;
  };
  // A two-digit year up to 68 falls in the 2000s and one from 69 in the 1900s, hence 2068 beside
  // 1969.
  const Case cases[] = {
      {"5/20/96", 1996, 5, 20},       {"5/20/1996", 1996, 5, 20},    {"20 may 1996", 1996, 5, 20},
      {" 20 MAY 96 ", 1996, 5, 20},   {"May 20, 1996", 1996, 5, 20}, {"20-may-1996", 1996, 5, 20},
      {"5-20-96", 1996, 5, 20},       {"12/22/26", 2026, 12, 22},    {"1/1/00", 2000, 1, 1},
      {"12/31/68", 2068, 12, 31},     {"1/1/69", 1969, 1, 1},        {"2/29/2000", 2000, 2, 29},
      {"1 january 2068", 2068, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(ReadDate(c.text).has_value());
    EXPECT_EQ(*ReadDate(c.text), DaysFromCivil(c.year, c.month, c.day));
  }
}

// Four digits do not widen the range: 1968 and 2069 are refused, as are a day its month lacks
// (2/30) and a date with a time after it.
TEST(ReadDate, TextsThatAreNoDate) {
  for (const char* text :
       {"", "x", "5/20", "5/20/996", "1/1/1968", "1/1/2069", "5/20/19960", "2/30/96", "13/1/96",
        "0/1/96", "5 20 96", "20 mai 1996", "5/20/96x", "5/20/96 10:00", "-1/2/96"}) {
    EXPECT_FALSE(ReadDate(text).has_value()) << text;
  }
}

// A date field is rewritten as DateText and read back: every date it can hold must survive.
TEST(ReadDate, EveryDateSurvivesItsOwnText) {
  // These are the hundred years a two-digit year can name. ASSERT ends the run at the first bad
  // day instead of reporting up to 36525 of them.
  for (std::int64_t day = DaysFromCivil(1969, 1, 1); day <= DaysFromCivil(2068, 12, 31); ++day)
    ASSERT_EQ(ReadDate(DateText(day)), day) << DateText(day);
}

TEST(ReadTimeOfDay, TypedForms) {
  struct Case {
    const char* text;
    int seconds;
  };
  // Without am or pm the hour is on the 24-hour clock, and an hour alone needs the marker: 8 pm is
  // 72000 s, while a bare 8 is refused below.
  const Case cases[] = {
      {"20:50:00", 20 * 3600 + 50 * 60},
      {"20:50", 20 * 3600 + 50 * 60},
      {"8:50:00 p", 20 * 3600 + 50 * 60},
      {"08:50 PM", 20 * 3600 + 50 * 60},
      {"8:50 am", 8 * 3600 + 50 * 60},
      {"12:00:00 AM", 0},
      {"12:30 pm", 12 * 3600 + 30 * 60},
      {"8 pm", 20 * 3600},
      {"0:00:05", 5},
      {" 10:10:30 AM ", 10 * 3600 + 10 * 60 + 30},
      {"8:50:00PM", 20 * 3600 + 50 * 60},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTimeOfDay(c.text), c.seconds) << c.text;
}

// An hour past 12 cannot carry pm, and 24:00 is not taken as the next midnight.
TEST(ReadTimeOfDay, TextsThatAreNoTime) {
  for (const char* text : {"", "8", "24:00", "12:60", "23:59:60", "13:00 pm", "8:50:00 x", "8::50",
                           "8:50:00:01", "a", "1:2:3:4", "-1:00"})
    EXPECT_FALSE(ReadTimeOfDay(text).has_value()) << text;
}

TEST(ReadTimeOfDay, EveryTimeSurvivesItsOwnText) {
  for (int second = 0; second < 86400; ++second)
    ASSERT_EQ(ReadTimeOfDay(core::TimeOfDayText(second)), second);
}

}  // namespace
