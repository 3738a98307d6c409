#pragma once
// The logger as the main window shows it: the menus that start and stop it, the mode label,
// its share of every tick (the clocks, the mode colours, the Masterfile start, the step) and
// the status texts of the channel number labels.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/GlobalState.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "forms/Dialogs.h"
#include "logging/LogDirectory.h"
#include "logging/Logger.h"
#include "windows/Diagram1.h"
#include "windows/HelpLine.h"
#include "windows/LoggerPresenter.h"
#include "windows/OutputView.h"
#include "windows/Tavlor1.h"

namespace windows {

class LoggerControl {
 public:
  LoggerControl(Tavlor1& window, Diagram1& graph, logging::Logger& logger,
                const logging::LogDirectory& directory, const channels::LoggerSwitch& loggerSwitch,
                const channels::ChannelTable& table, core::Clock& clock, forms::Dialogs& dialogs,
                HelpLine& help, OutputView& output);

  // Start-up: `said` is what the log directory's start found (it could not be made, a
  // cut-short log event was taken back), for the help line; empty when nothing.
  void Start(const std::string& said);
  // The tick's steps.
  void ApplyModeColours();
  void StartReached();
  void LoggerTick();
  // While an alarm stands the mode label says so, whatever the logger's mode; after it the
  // label shows the mode again.
  void ShowAlarm(bool standing);

 private:
  void StartLogger();
  void StopLogger();
  void ShowMode(logging::LoggerMode mode);
  void ShowModeLabel();
  // The failure of the last log event stays on the help line and colours the mode label.
  void ShowLogFailure(const std::string& failure);
  void ShowFieldLocks(std::span<const logging::FieldLock> fields);
  void ForceChannelZero();

  Tavlor1& window_;
  Diagram1& graph_;
  logging::Logger& logger_;
  const logging::LogDirectory& directory_;
  const channels::LoggerSwitch& loggerSwitch_;
  const channels::ChannelTable& table_;
  core::Clock& clock_;
  forms::Dialogs& dialogs_;
  HelpLine& help_;
  OutputView& output_;  // the manual field, the D/A value and the link
  // The controls the tick sets, found once.
  forms::Label& modeLabel_;      // Label77
  forms::Label& modeFrame_;      // Label139
  forms::Label& activateLabel_;  // Label76
  forms::Label& nextStepLabel_;  // Label130
  forms::Label& clockLabel_;     // Label132
  forms::Label& nextLogLabel_;   // Label67
  std::array<forms::Control*, logging::kFieldCount> fieldControls_{};
  std::optional<ModeLook> modeLook_;  // the logger's last mode, none before the first
  bool alarmShown_ = false;
  bool logFailing_ = false;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
