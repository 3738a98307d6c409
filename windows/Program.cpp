/*
 * Builds the program's parts on one clock, card and file system, passes the limits' alarms to the
 * station report, and finds or closes windows for the caller.
 */
#include "windows/Program.h"

namespace windows {

// Only a reference to systemFiles_ is passed on here; the member itself is built before logs_, the
// first to be given it.
Program::Program(core::Clock& clock, acquisition::CardHandle card, forms::Dialogs& dialogs,
                 std::string logBase)
    : Program(clock, std::move(card), dialogs, std::move(logBase), systemFiles_) {}

Program::Program(core::Clock& clock, acquisition::CardHandle card, forms::Dialogs& dialogs,
                 std::string logBase, logging::FileSystem& files)
    : clock_(clock),
      device_(std::move(card)),
      dialogs_(dialogs),
      files_(files),
      logs_(files_, std::move(logBase), global_, timing_, channelTable_, control_, stage_,
            clock_.Now()) {
  // Connected in the body, when both plantLimits_ and report_ exist.
  alarmReport_ = plantLimits_.onAlarm.Connect(
      [this](core::TimePoint time, const channels::AlarmEvent& event, const std::string& text) {
        report_.Alarm(time, event, text);
      });
}

void Program::CloseWindow(forms::Form& window) {
  if (&window == &tavlor1_)
    RequestExit();
  else if (&window == &scales_)
    scaleWindow_.Unload();
  else if (&window == &diagram1_)
    graphWindow_.Unload();
  else
    window.Hide();
}

forms::Form* Program::FindWindow(const std::string& name) {
  // The name must match exactly; an unknown one gives null.
  for (forms::Form* form : Windows())
    if (form->Name() == name) return form;
  return nullptr;
}

std::vector<forms::Form*> Program::Windows() {
  return {&tavlor1_, &diagram1_, &scales_, &digi_, &adhard_, &aboutad_, &aboutad2_, &limits_};
}

}  // namespace windows
