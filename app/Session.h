#pragma once
// The program on screen from its start to its end: the windows with their views, the dialogs,
// and every way out (Exit, a closed main window, SIGINT, SIGTERM, SIGHUP, SIGQUIT), each of
// which leaves both DA outputs at 0 V, channel 0 first. Built after the QApplication.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/Card.h"
#include "app/ShutdownSignals.h"
#include "core/Clock.h"
#include "forms/Dialogs.h"
#include "logging/EventSink.h"
#include "qt/FormView.h"
#include "windows/Program.h"

namespace app {

class Session {
 public:
  struct Setup {
    core::Clock& clock;
    // The card, already opened: a register card's ports, or a card of its own.
    acquisition::CardHandle ports;
    std::string logBase;
    // The boxes and prompts; none: Qt's over the main window, or silent ones for screenshots.
    forms::Dialogs* dialogs = nullptr;
    // Not empty: every window is saved there as <window>.png after the start-up, which ends it.
    std::string screenshotDirectory;
    // Told after every DA write.
    std::function<void(int channel, double volts)> onOutput;
    // Told of every log event and, after each tick, the state and channel values; it must
    // outlive the session.
    logging::EventSink* events = nullptr;
    // The plant's limits where the limits file sets none, and those given for this run.
    channels::LimitSettings limitDefaults = {};
    channels::LimitOverrides limits = {};
  };

  // The signals are caught from here on; one that comes before Run() ends the first event loop.
  explicit Session(Setup setup);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The start-up, then the event loop until a way out; the exit status.
  int Run();

  windows::Program& Program() { return program_; }
  qtui::FormView& MainView() { return *views_.front(); }

 private:
  // Every way out ends here, also from inside a modal box's own event loop.
  void Quit();

  std::string screenshotDirectory_;
  std::unique_ptr<forms::Dialogs> ownDialogs_;  // when the setup brings none
  windows::Program program_;
  std::vector<std::unique_ptr<qtui::FormView>> views_;  // the main window's first
  bool quitting_ = false;
  // Last, so first to go: once the session ends only the tear-down remains, which no signal
  // may cut short.
  ShutdownSignals shutdownSignals_;
};

}  // namespace app
