#include "windows/PlantLimits.h"

#include "core/NumberText.h"
#include "logging/PlantFiles.h"
#include "windows/AlarmTexts.h"
#include "windows/Layout.h"

namespace windows {

namespace {

std::string OptionalText(const std::optional<double>& value) {
  return value ? core::NumberText(*value) : std::string();
}

}  // namespace

PlantLimits::PlantLimits(Limits& window, Tavlor1& main, channels::OutputStage& stage,
                         const channels::ControlState& control, const channels::ChannelTable& table,
                         const acquisition::Card& card, logging::LogDirectory& directory,
                         const core::Clock& clock, LoggerControl& logger, OutputView& output,
                         HelpLine& help)
    : window_(window),
      main_(main),
      stage_(stage),
      control_(control),
      table_(table),
      card_(card),
      directory_(directory),
      clock_(clock),
      logger_(logger),
      output_(output),
      help_(help) {
  stage_.onAlarm = [this](const channels::AlarmEvent& event) { Logged(event); };
  for (forms::TextBox* field : {&window_.Text1, &window_.Text2, &window_.Text3})
    connections_.push_back(field->onChange.Connect([this, field] { Entry(*field); }));
  connections_.push_back(window_.Label2.onClick.Connect([this] {
    channels::LimitSettings settings = stage_.Limits();
    settings.sensorCheck = !settings.sensorCheck;
    Change(settings);
  }));
  connections_.push_back(window_.Command1.onClick.Connect([this] { Acknowledge(); }));
  connections_.push_back(window_.Command2.onClick.Connect([this] { window_.Hide(); }));
  if (forms::Menu* menu = main_.FindMenu("Limits"))
    connections_.push_back(menu->onClick.Connect([this] { window_.Show(); }));
}

void PlantLimits::SetDefaults(const channels::LimitSettings& defaults,
                              const channels::LimitOverrides& overrides) {
  defaults_ = defaults;
  overrides_ = overrides;
}

void PlantLimits::Start() {
  logging::LimitsLoad load =
      logging::LoadLimits(directory_.Files(), logging::LimitsPathOf(directory_), defaults_);
  stage_.SetLimits(channels::Overridden(load.settings, overrides_));
  if (!load.problem.empty()) help_.Show(load.problem);
  ShowSettings();
}

void PlantLimits::ShowSettings() {
  const channels::LimitSettings& settings = stage_.Limits();
  showing_ = true;
  window_.Text1.SetText(OptionalText(settings.highLimit));
  window_.Text2.SetText(core::NumberText(settings.loopBreakSeconds));
  window_.Text3.SetText(OptionalText(settings.maxOutput));
  showing_ = false;
  window_.Label2.SetText(settings.sensorCheck ? "On" : "Off");
}

void PlantLimits::Entry(forms::TextBox& field) {
  if (showing_) return;
  channels::LimitSettings settings = stage_.Limits();
  bool taken = false;
  if (&field == &window_.Text1) {
    auto limit = channels::ReadHighLimit(field.Text());
    if ((taken = limit.has_value())) settings.highLimit = *limit;
  } else if (&field == &window_.Text2) {
    auto seconds = channels::ReadLoopBreakSeconds(field.Text());
    if ((taken = seconds.has_value())) settings.loopBreakSeconds = *seconds;
  } else {
    auto volts = channels::ReadMaxOutput(field.Text());
    if ((taken = volts.has_value())) settings.maxOutput = *volts;
  }
  // A text that does not read gets the value in force back.
  if (!taken) return ShowSettings();
  Change(settings);
}

void PlantLimits::Change(const channels::LimitSettings& settings) {
  if (settings == stage_.Limits()) return ShowSettings();
  stage_.SetLimits(settings);
  ShowSettings();
  const std::string failure =
      logging::SaveLimits(directory_.Files(), logging::LimitsPathOf(directory_), settings);
  if (!failure.empty()) help_.Show(failure);
  // A lower ceiling takes effect on the output at once.
  if (stage_.Volts() > stage_.ManualCeiling()) {
    stage_.WriteManual(stage_.Volts());
    output_.ShowOutputInField();
  }
}

void PlantLimits::CheckGuards() {
  const core::TimePoint now = core::TimePoint::FromLocal(clock_.Now());
  std::optional<channels::Alarm> tripped = stage_.CheckGuards(
      channels::ReadingOf(table_.channels[0], card_.InputsRead(), now.micros, stage_, control_));
  if (tripped) {
    refusal_.clear();
    help_.Show(AlarmText(*tripped));
  }
  ShowAlarm();
}

void PlantLimits::ShowAlarm() {
  const std::optional<channels::Alarm>& alarm = stage_.StandingAlarm();
  const std::string text = alarm ? AlarmText(*alarm) : std::string();
  window_.Label1.SetText(!alarm             ? std::string(kNoAlarmText)
                         : refusal_.empty() ? text
                                            : text + "\n" + refusal_);
  help_.SetStanding(text);
  logger_.ShowAlarm(alarm.has_value());
  // A link the alarm switched off shows off; the logger's start cannot switch it on meanwhile.
  if (alarm && control_.linkOn != 1) output_.ShowLink();
}

void PlantLimits::Acknowledge() {
  const std::optional<channels::Alarm> alarm = stage_.StandingAlarm();
  switch (stage_.Acknowledge()) {
    case channels::Acknowledgement::NoAlarm:
      return;
    case channels::Acknowledgement::CauseStands:
      refusal_ = CauseStandsText(*alarm);
      help_.Show(refusal_);
      ShowAlarm();
      return;
    case channels::Acknowledgement::Cleared:
      refusal_.clear();
      ShowAlarm();
      help_.Show(std::string(kAcknowledgedText));
      return;
  }
}

void PlantLimits::Logged(const channels::AlarmEvent& event) {
  const core::TimePoint now = core::TimePoint::FromLocal(clock_.Now());
  if (std::optional<logging::FileFailure> failure = logging::AppendAlarm(directory_, now, event))
    help_.Show(failure->Text());
  if (onAlarm)
    onAlarm(now, event,
            event.kind == channels::AlarmEvent::Kind::Acknowledged ? std::string(kAcknowledgedText)
                                                                   : AlarmText(event.alarm));
}

}  // namespace windows
