/*
 * Lets the operator change the clock through two menu entries. Each prompt starts from the clock's
 * present value, the answer is parsed, and the clock is asked to take it. The outcome is reported
 * in a message box.
 */
#include "windows/DateTimeSetting.h"

#include <optional>
#include <string>

#include "core/DateTimeEntry.h"

namespace windows {

namespace {

constexpr const char* kDatePrompt = "Input new Date in the format mm-dd-yyyy";
constexpr const char* kTimePrompt = "Input new Time as tt:mm:ss";
constexpr const char* kWrongDate = "Wrong Date.";
constexpr const char* kWrongTime = "Wrong Time.";
constexpr const char* kDateSet = "Systemdate is set to ";
constexpr const char* kTimeSet = "SystemTime now is ";

}  // namespace

DateTimeSetting::DateTimeSetting(forms::Dialogs& dialogs, core::Clock& clock, Tavlor1& main)
    : dialogs_(dialogs), clock_(clock) {
  // Both menu entries must already exist under these names, as the lookup result is used without a
  // check.
  connections_.push_back(main.FindMenu("New_Date")->onClick.Connect([this] { SetSystemDate(); }));
  connections_.push_back(main.FindMenu("New_Time")->onClick.Connect([this] { SetSystemTime(); }));
}

void DateTimeSetting::SetSystemDate() {
  std::optional<std::string> answer =
      dialogs_.Prompt(kDatePrompt, "", core::DateEntryText(clock_.Now()));
  std::optional<core::CalendarDate> date;
  if (answer) date = core::ReadDateEntry(*answer);
  // The clock is called only after a successful parse, since the test stops at a missing date. A
  // cancelled prompt, an unreadable answer and a refusal by the clock share one message.
  if (!date || !clock_.SetDate(date->year, date->month, date->day)) {
    dialogs_.MessageBox(kWrongDate);
    return;
  }
  // Reports the date that was entered and accepted, whereas SetSystemTime reads the clock again.
  dialogs_.MessageBox(kDateSet + core::LongDateText(*date));
}

void DateTimeSetting::SetSystemTime() {
  std::optional<std::string> answer =
      dialogs_.Prompt(kTimePrompt, "", core::TimeEntryText(clock_.Now()));
  std::optional<core::TimeOfDay> time;
  if (answer) time = core::ReadTimeEntry(*answer);
  if (!time || !clock_.SetTime(time->hour, time->minute, time->second)) {
    dialogs_.MessageBox(kWrongTime);
    return;
  }
  // What the clock holds now, read back, not what was asked for.
  dialogs_.MessageBox(kTimeSet + core::TimeEntryText(clock_.Now()) + ".");
}

}  // namespace windows
