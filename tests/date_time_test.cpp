// Setting the PC's date and time from the main window's menus, and the date and time texts
// they read and show.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DateTimeEntry.h"
#include "forms/Dialogs.h"
#include "windows/DateTimeSetting.h"
#include "windows/Tavlor1.h"

namespace {

using core::CalendarDate;
using core::LocalDateTime;
using core::TimeOfDay;

// Month and day take one or two digits, the year two or four, and both separators must be the
// same. Two-digit years 00 to 68 become 2000 to 2068, and 69 to 99 become 1969 to 1999. Spaces
// around the entry are dropped, those inside are not. A well-formed entry must also be a real
// date, so 02-29 passes for 2000 and fails for 1900.
TEST(ReadDateEntry, MonthDayYearWithDashesOrSlashesAndTwoDigitYears) {
  struct Case {
    const char* text;
    std::optional<CalendarDate> date;
  } cases[] = {
      {"12-24-1997", CalendarDate{1997, 12, 24}},
      {"12/24/1997", CalendarDate{1997, 12, 24}},
      {"05-20-1996", CalendarDate{1996, 5, 20}},
      {"5-2-1996", CalendarDate{1996, 5, 2}},
      {"  5/20/96 ", CalendarDate{1996, 5, 20}},
      {"12-24-97", CalendarDate{1997, 12, 24}},
      {"01-01-00", CalendarDate{2000, 1, 1}},
      {"01-01-68", CalendarDate{2068, 1, 1}},
      {"01-01-69", CalendarDate{1969, 1, 1}},
      {"12/31/99", CalendarDate{1999, 12, 31}},
      {"02-29-2000", CalendarDate{2000, 2, 29}},
      {"2-29-2024", CalendarDate{2024, 2, 29}},
      // Not real dates.
      {"2-30-1997", std::nullopt},
      {"02-29-1900", std::nullopt},
      {"02-29-2023", std::nullopt},
      {"13-01-1997", std::nullopt},
      {"00-10-1997", std::nullopt},
      {"10-00-1997", std::nullopt},
      {"04-31-1997", std::nullopt},
      // Not read as month-day-year.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12241997", std::nullopt},
      {"12-24/1997", std::nullopt},
      {"12.24.1997", std::nullopt},
      {"12-24", std::nullopt},
      {"12-24-1997-1", std::nullopt},
      {"12--1997", std::nullopt},
      {"-12-24-1997", std::nullopt},
      {"12-24-197", std::nullopt},
      {"12-24-19970", std::nullopt},
      {"012-24-1997", std::nullopt},
      {"+1-24-1997", std::nullopt},
      {"12-24-1997x", std::nullopt},
      {"Dec-24-1997", std::nullopt},
      {"12 24 1997", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(core::ReadDateEntry(c.text), c.date) << c.text;
}

// The hour may have one digit, but minutes and seconds need two, so 13:5 is refused and not taken
// for 13:05 or 13:50. Missing seconds count as 0. Second 60 and hour 24 are out of range.
TEST(ReadTimeEntry, HoursMinutesAndOptionalSecondsOnA24HourClock) {
  struct Case {
    const char* text;
    std::optional<TimeOfDay> time;
  } cases[] = {
      {"13:45:30", TimeOfDay{13, 45, 30}},
      {"08:05:09", TimeOfDay{8, 5, 9}},
      {"8:05:09", TimeOfDay{8, 5, 9}},
      {"13:45", TimeOfDay{13, 45, 0}},
      {" 0:00 ", TimeOfDay{0, 0, 0}},
      {"23:59:59", TimeOfDay{23, 59, 59}},
      {"24:00", std::nullopt},
      {"25:00", std::nullopt},
      {"12:60", std::nullopt},
      {"23:59:60", std::nullopt},
      {"", std::nullopt},
      {"13", std::nullopt},
      {"13:5", std::nullopt},
      {"13:45:5", std::nullopt},
      {"013:45", std::nullopt},
      {"13:45:30:00", std::nullopt},
      {"13::30", std::nullopt},
      {"13.45", std::nullopt},
      {"1:45 PM", std::nullopt},
      {"-1:45", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(core::ReadTimeEntry(c.text), c.time) << c.text;
}

// The dates before 1970 check that the weekday also comes out right from a negative day count. 1
// March 1900 follows a February of 28 days. The day of the month is not padded.
TEST(LongDateText, MonthWeekdayDayAndYear) {
  struct Case {
    CalendarDate date;
    const char* text;
  } cases[] = {
      {{1997, 12, 24}, "December, Wednesday 24, 1997"}, {{1996, 5, 20}, "May, Monday 20, 1996"},
      {{2000, 2, 29}, "February, Tuesday 29, 2000"},    {{1970, 1, 1}, "January, Thursday 1, 1970"},
      {{1969, 12, 31}, "December, Wednesday 31, 1969"}, {{1900, 3, 1}, "March, Thursday 1, 1900"},
      {{2027, 1, 3}, "January, Sunday 3, 2027"},        {{2027, 1, 9}, "January, Saturday 9, 2027"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::LongDateText(c.date), c.text) << c.text;
}

// These texts are offered as the first entry of the prompts, so they keep to a form that
// ReadDateEntry and ReadTimeEntry accept unchanged.
TEST(EntryTexts, TwoDigitFieldsAndAFourDigitYear) {
  EXPECT_EQ(core::DateEntryText({1996, 5, 20, 8, 5, 9}), "05-20-1996");
  EXPECT_EQ(core::TimeEntryText({1996, 5, 20, 8, 5, 9}), "08:05:09");
  EXPECT_EQ(core::TimeEntryText({1996, 5, 20, 23, 0, 0}), "23:00:00");
}

TEST(VirtualClock, SettingTheDateKeepsTheTimeOfDayToTheMicrosecond) {
  core::VirtualClock clock({2027, 1, 1, 12, 0, 0});
  clock.Advance(400000);
  // The clock stands 0.4 s past the full second here. If SetDate dropped that fraction, the
  // difference would be 0.4 s short of a day.
  const std::int64_t before = clock.Micros();
  ASSERT_TRUE(clock.SetDate(2027, 1, 2));
  EXPECT_EQ(clock.Micros() - before, std::int64_t{86400} * 1000000);
}

// Records what the dialogs showed and answers each prompt from a queue (cancel when empty).
class RecordingDialogs : public forms::Dialogs {
 public:
  struct PromptShown {
    std::string text, title, initial;
  };
  void MessageBox(const std::string& text) override { boxes.push_back(text); }
  std::optional<std::string> Prompt(const std::string& text, const std::string& title,
                                    const std::string& initial) override {
    prompts.push_back({text, title, initial});
    // An unexpected extra prompt is thus a cancel and does not read from an empty queue.
    if (answers.empty()) return std::nullopt;
    // Copied before the erase, which would leave a reference to the front element invalid. The
    // entry may itself be empty, which is a cancel put in the queue on purpose.
    std::optional<std::string> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  bool Ask(const std::string&) override { return false; }
  void SetBusyPointer(bool) override {}

  // Taken from the front, one for each prompt.
  std::vector<std::optional<std::string>> answers;
  std::vector<PromptShown> prompts;
  std::vector<std::string> boxes;
};

// A clock that refuses every setting.
class RefusingClock : public core::VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  // The base class is not called, so the clock keeps its value while the caller is told that the
  // setting failed.
  bool SetDate(int, int, int) override { return false; }
  bool SetTime(int, int, int) override { return false; }
};

// A clock that sets the time one second late, as when the system took its time to agree.
class LateClock : public core::VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  bool SetTime(int hour, int minute, int second) override {
    // A time that is refused must not move the clock, so the extra second is added only after a
    // setting that worked.
    if (!VirtualClock::SetTime(hour, minute, second)) return false;
    Advance(1000000);
    return true;
  }
};

constexpr LocalDateTime kStart{2027, 1, 1, 12, 0, 0};

// The clock type is a parameter, so the same menu path runs against a clock that obeys, refuses or
// is late.
template <typename ClockType>
struct MenuFixture {
  RecordingDialogs dialogs;
  ClockType clock{kStart};
  windows::Tavlor1 main;
  // Declared last because it is built from the three members above, and so it is also destroyed
  // before them. The tests do not call it: they click a menu of main and watch the dialogs and the
  // clock.
  windows::DateTimeSetting setting{dialogs, clock, main};

  // Answers the menu's prompt (nothing: cancels it) and returns the message boxes shown.
  std::string Choose(const char* menu, std::optional<std::string> answer) {
    // The queue is replaced, so an answer left from an earlier call cannot serve this one. The
    // boxes are cleared as well, but the prompts are kept: after a second call its prompt is
    // prompts[1].
    dialogs.answers = {answer};
    dialogs.boxes.clear();
    main.FindMenu(menu)->Click();
    std::string shown;
    // Boxes are joined with a bar, so a second box makes the text differ from the single message a
    // test expects.
    for (const std::string& box : dialogs.boxes) shown += (shown.empty() ? "" : " | ") + box;
    return shown;
  }
};

TEST(DateTimeSetting, NewDatePromptsWithTodayAndSetsTheDateOnly) {
  MenuFixture<core::VirtualClock> f;
  EXPECT_EQ(f.Choose("New_Date", "12-24-1997"),
            "Systemdate is set to December, Wednesday 24, 1997");
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);
  EXPECT_EQ(f.dialogs.prompts[0].text, "Input new Date in the format mm-dd-yyyy");
  EXPECT_EQ(f.dialogs.prompts[0].title, "");
  // The offered date comes from the clock, which starts at kStart.
  EXPECT_EQ(f.dialogs.prompts[0].initial, "01-01-2027");
  // The date is new and the time is still noon.
  EXPECT_EQ(f.clock.Now(), (LocalDateTime{1997, 12, 24, 12, 0, 0}));

  // The next prompt offers the date now set; a two-digit year by the 1969..2068 rule.
  EXPECT_EQ(f.Choose("New_Date", "5/20/96"), "Systemdate is set to May, Monday 20, 1996");
  EXPECT_EQ(f.dialogs.prompts[1].initial, "12-24-1997");
  EXPECT_EQ(f.clock.Now(), (LocalDateTime{1996, 5, 20, 12, 0, 0}));
}

TEST(DateTimeSetting, NewTimePromptsWithNowAndReportsTheTimeReadBack) {
  MenuFixture<core::VirtualClock> f;
  // Single-digit hour, minute and second, so the offered text shows the padding.
  f.clock.Set({2027, 1, 1, 8, 5, 9});
  EXPECT_EQ(f.Choose("New_Time", "13:45"), "SystemTime now is 13:45:00.");
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);
  EXPECT_EQ(f.dialogs.prompts[0].text, "Input new Time as tt:mm:ss");
  EXPECT_EQ(f.dialogs.prompts[0].title, "");
  EXPECT_EQ(f.dialogs.prompts[0].initial, "08:05:09");
  // The entry had no seconds, so they are set to 0 and the 9 seconds from before do not remain.
  EXPECT_EQ(f.clock.Now(), (LocalDateTime{2027, 1, 1, 13, 45, 0}));

  MenuFixture<LateClock> late;
  // The message is read from the clock after the setting, not copied from the entry: the late
  // clock has gone one second past 23:59:59, and the box shows 00:00:00.
  EXPECT_EQ(late.Choose("New_Time", "23:59:59"), "SystemTime now is 00:00:00.");
}

// Cancelling gives the same message as a wrong entry; there is no silent way out of the prompt.
// The two lists mix the three kinds: cancelled, blank, and text that is malformed or out of range.
TEST(DateTimeSetting, AnEmptyCancelledOrUnreadableAnswerLeavesTheClock) {
  const std::optional<std::string> dates[] = {std::nullopt,   "",     "   ", "2-30-1997",
                                              "12-24-1997 x", "today"};
  for (const std::optional<std::string>& answer : dates) {
    // A new fixture for each answer, so a clock changed by one answer cannot hide behind the next.
    MenuFixture<core::VirtualClock> f;
    EXPECT_EQ(f.Choose("New_Date", answer), "Wrong Date.") << answer.value_or("(cancel)");
    EXPECT_EQ(f.clock.Now(), kStart) << answer.value_or("(cancel)");
  }
  const std::optional<std::string> times[] = {std::nullopt, "", "25:00", "12:60", "noon", "13"};
  for (const std::optional<std::string>& answer : times) {
    MenuFixture<core::VirtualClock> f;
    EXPECT_EQ(f.Choose("New_Time", answer), "Wrong Time.") << answer.value_or("(cancel)");
    EXPECT_EQ(f.clock.Now(), kStart) << answer.value_or("(cancel)");
  }
}

// Both entries are well formed, so the message can come only from the false that the clock
// returns. The menus must heed that result and not report the date or time that was asked for.
TEST(DateTimeSetting, ARefusedSettingIsAWrongAnswer) {
  MenuFixture<RefusingClock> f;
  EXPECT_EQ(f.Choose("New_Date", "12-24-1997"), "Wrong Date.");
  EXPECT_EQ(f.Choose("New_Time", "13:45:00"), "Wrong Time.");
  EXPECT_EQ(f.clock.Now(), kStart);
}

}  // namespace
