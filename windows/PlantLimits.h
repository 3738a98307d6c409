#pragma once
// The plant's guards as the operator meets them: the Limits window's fields, sensor switch and
// acknowledgement, the limits file, the guards' check on every tick, the alarm on the help line,
// the mode label and the link, and the alarm log.

#include <functional>
#include <string>
#include <vector>

#include "acquisition/Card.h"
#include "channels/ChannelTable.h"
#include "channels/OutputStage.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "logging/LogDirectory.h"
#include "windows/HelpLine.h"
#include "windows/Limits.h"
#include "windows/LoggerControl.h"
#include "windows/OutputView.h"
#include "windows/Tavlor1.h"

namespace windows {

class PlantLimits {
 public:
  PlantLimits(Limits& window, Tavlor1& main, channels::OutputStage& stage,
              const channels::ControlState& control, const channels::ChannelTable& table,
              const acquisition::Card& card, logging::LogDirectory& directory,
              const core::Clock& clock, LoggerControl& logger, OutputView& output, HelpLine& help);

  // The settings before the file is read, and those given for this run on top of it.
  void SetDefaults(const channels::LimitSettings& defaults,
                   const channels::LimitOverrides& overrides);
  PlantLimits(const PlantLimits&) = delete;
  PlantLimits& operator=(const PlantLimits&) = delete;

  // Start-up: the limits file read, the fields; what is wrong with a file that does not read,
  // for the help line (it also stays in the window until the file is written whole again).
  std::string Start();
  // The tick's check, after the inputs are scaled.
  void CheckGuards();
  // Told of every trip and acknowledgement once it is logged, with its time and the help
  // line's text of it (the publisher).
  core::Event<core::TimePoint, const channels::AlarmEvent&, const std::string&> onAlarm;

 private:
  void Entry(forms::TextBox& field);
  void ShowSettings();
  // One edit of the operator's: in force now, and kept in the file.
  void Change(const std::function<void(channels::LimitSettings&)>& edit);
  void HoldLinkOff();
  void Acknowledge();
  void ShowAlarm();
  void Logged(const channels::AlarmEvent& event);

  Limits& window_;
  Tavlor1& main_;
  channels::OutputStage& stage_;
  const channels::ControlState& control_;
  const channels::ChannelTable& table_;
  const acquisition::Card& card_;
  logging::LogDirectory& directory_;
  const core::Clock& clock_;
  LoggerControl& logger_;
  OutputView& output_;
  HelpLine& help_;
  channels::LimitSettings defaults_;
  channels::LimitSettings stored_;  // as the file holds them; the run's options come on top
  std::string loadProblem_;         // the file did not read, until it is written whole
  channels::LimitOverrides overrides_;
  bool showing_ = false;  // the fields shown from the settings are no entries
  std::string refusal_;   // why the last acknowledgement was refused, while that alarm stands
  std::vector<core::Connection> connections_;
};

}  // namespace windows
