#pragma once
// The menus New_Date and New_Time of the main window: the operator sets the PC's date or time
// of day through a prompt, and a message box tells what the clock now holds or that the
// answer was wrong.

#include <vector>

#include "core/Clock.h"
#include "core/Event.h"
#include "forms/Dialogs.h"
#include "windows/Tavlor1.h"

namespace windows {

class DateTimeSetting {
 public:
  DateTimeSetting(forms::Dialogs& dialogs, core::Clock& clock, Tavlor1& main);
  DateTimeSetting(const DateTimeSetting&) = delete;
  DateTimeSetting& operator=(const DateTimeSetting&) = delete;

  // An empty, cancelled, unreadable or refused answer leaves the clock as it was.
  void SetSystemDate();
  void SetSystemTime();

 private:
  forms::Dialogs& dialogs_;
  core::Clock& clock_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
