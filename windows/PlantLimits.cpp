/*
 * Runs the plant's limits between the Limits window, the output stage and the limits file. Start
 * loads the file and lays the run's options over it; from then on an edit changes the settings in
 * force and the stored copy side by side, and only the stored copy is saved. Each tick checks the
 * guards and redraws the alarm, while trips and acknowledgements reach the log through the stage's
 * alarm event. SetDefaults has to come before Start, which reads what it leaves.
 */
#include "windows/PlantLimits.h"

#include "core/NumberText.h"
#include "logging/PlantFiles.h"
#include "windows/AlarmTexts.h"
#include "windows/Layout.h"

namespace windows {

namespace {}  // namespace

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
  connections_.push_back(
      stage_.onAlarm.Connect([this](const channels::AlarmEvent& event) { Logged(event); }));
  for (forms::TextBox* field : {&window_.Text1, &window_.Text2, &window_.Text3})
    connections_.push_back(field->onChange.Connect([this, field] { Entry(*field); }));
  connections_.push_back(window_.Label2.ConnectAction([this] {
    // The new state is worked out once, outside the edit, because Change applies the edit to two
    // sets of settings; a toggle inside it could turn them opposite ways when a run option makes
    // them differ.
    const bool on = !stage_.Limits().sensorCheck;
    Change([on](channels::LimitSettings& settings) { settings.sensorCheck = on; });
  }));
  connections_.push_back(window_.Command1.onClick.Connect([this] { Acknowledge(); }));
  connections_.push_back(window_.Command2.onClick.Connect([this] { window_.Hide(); }));
  if (forms::Menu* menu = main_.FindMenu("Limits"))
    connections_.push_back(menu->onClick.Connect([this] { window_.Show(); }));
  // The logger's start switches the link on; connected after the logger's own handler, this
  // one switches it off again at once while an alarm stands.
  if (forms::Menu* menu = main_.FindMenu("Start_logger"))
    connections_.push_back(menu->onClick.Connect([this] { HoldLinkOff(); }));
}

void PlantLimits::SetDefaults(const channels::LimitSettings& defaults,
                              const channels::LimitOverrides& overrides) {
  defaults_ = defaults;
  overrides_ = overrides;
}

std::string PlantLimits::Start() {
  logging::LimitsLoad load =
      logging::LoadLimits(directory_.Files(), logging::LimitsPathOf(directory_), defaults_);
  // Kept without the run's options, so a later save cannot write them to the file.
  stored_ = load.settings;
  loadProblem_ = load.problem;
  stage_.SetLimits(channels::Overridden(stored_, overrides_));
  ShowSettings();
  ShowAlarm();
  return loadProblem_;
}

void PlantLimits::ShowSettings() {
  const channels::LimitSettings& settings = stage_.Limits();
  // Filling the fields raises their change events; the flag makes Entry ignore them.
  showing_ = true;
  window_.Text1.SetText(channels::OptionalNumberText(settings.highLimit));
  window_.Text2.SetText(core::NumberText(settings.loopBreakSeconds));
  window_.Text3.SetText(channels::OptionalNumberText(settings.maxOutput));
  showing_ = false;
  window_.Label2.SetText(settings.sensorCheck ? "On" : "Off");
}

namespace {

// A field's text into the one setting it edits; false when the text does not read.
template <auto read, auto member>
bool EditFrom(std::string_view text, channels::LimitSettings& settings) {
  // A text that does not read leaves the settings untouched.
  auto value = read(text);
  if (value) settings.*member = *value;
  return value.has_value();
}

struct LimitField {
  std::string_view field;
  bool (*edit)(std::string_view, channels::LimitSettings&);
};

// Each row pairs a field's name with the reader and the setting it edits; a field without a row
// here is ignored by Entry.
constexpr LimitField kLimitFields[] = {
    {"Text1", EditFrom<channels::ReadHighLimit, &channels::LimitSettings::highLimit>},
    {"Text2", EditFrom<channels::ReadLoopBreakSeconds, &channels::LimitSettings::loopBreakSeconds>},
    {"Text3", EditFrom<channels::ReadMaxOutput, &channels::LimitSettings::maxOutput>},
};

}  // namespace

void PlantLimits::Entry(forms::TextBox& field) {
  if (showing_) return;
  for (const LimitField& row : kLimitFields) {
    if (field.Name() != row.field) continue;
    const std::string text = field.Text();
    // A text that does not read gets the value in force back.
    channels::LimitSettings probe;
    // Tried on a scratch copy first, since Change does not look at whether the edit succeeded.
    if (!row.edit(text, probe)) return ShowSettings();
    return Change([&](channels::LimitSettings& settings) { row.edit(text, settings); });
  }
}

// Applies one edit to both the settings in force and the stored ones. If the file holds a high
// limit of 60, the command line gives 80 and the operator edits the maximum output, the stage
// keeps 80 while the file is saved with 60 and the new maximum.
void PlantLimits::Change(const std::function<void(channels::LimitSettings&)>& edit) {
  channels::LimitSettings inForce = stage_.Limits();
  edit(inForce);
  // An edit that equals the value in force only has its text redrawn; neither the stored settings
  // nor the file change.
  if (inForce == stage_.Limits()) return ShowSettings();
  // The operator's edit holds now and is kept; what the command line set for this run stays
  // out of the file.
  edit(stored_);
  stage_.SetLimits(inForce);
  ShowSettings();
  const std::string failure =
      logging::SaveLimits(directory_.Files(), logging::LimitsPathOf(directory_), stored_);
  if (failure.empty())
    loadProblem_.clear();  // the file is whole again
  else
    help_.Show(failure);
  ShowAlarm();
  // A lower ceiling takes effect on the output at once.
  if (stage_.Volts() > stage_.ManualCeiling()) {
    stage_.WriteManual(stage_.Volts());
    output_.ShowOutputInField();
  }
}

void PlantLimits::HoldLinkOff() {
  // Nothing to undo when the stage allows the link or it is already off.
  if (stage_.LinkAllowed() || !control_.linkOn) return;
  stage_.SwitchLinkOff();
  help_.Show(std::string(kLinkRefusedText));
  // Comes after the switch, because the label is drawn from the link's present state.
  output_.ShowLink();
}

void PlantLimits::CheckGuards() {
  const core::TimePoint now = core::TimePoint::FromLocal(clock_.Now());
  // The guards watch the first channel of the table, with the tick's time in microseconds.
  std::optional<channels::Alarm> tripped = stage_.CheckGuards(
      channels::ReadingOf(table_.channels[0], card_.InputsRead(), now.micros, stage_, control_));
  if (tripped) {
    // The old refusal belonged to an earlier alarm and must not appear under the new one.
    refusal_.clear();
    help_.Show(AlarmText(*tripped));
  }
  ShowAlarm();
}

void PlantLimits::ShowAlarm() {
  const std::optional<channels::Alarm>& alarm = stage_.StandingAlarm();
  // Stays empty without an alarm, and the help line's standing alarm text is then set to empty
  // too.
  const std::string text = alarm ? AlarmText(*alarm) : std::string();
  std::string state = alarm ? text : std::string(kNoAlarmText);
  // A refused acknowledgement, or a limits file that did not read, stays said under it.
  const std::string& under = alarm ? refusal_ : loadProblem_;
  if (!under.empty()) state += "\n" + under;
  window_.Label1.SetText(state);
  help_.SetStanding(HelpLine::Standing::Alarm, text);
  logger_.ShowAlarm(alarm.has_value());
  // A link the alarm switched off shows off; the logger's start cannot switch it on meanwhile.
  if (alarm && !control_.linkOn) output_.ShowLink();
}

void PlantLimits::Acknowledge() {
  // Copied before the call, so the refusal can still name the alarm whatever the acknowledgement
  // does to the stage.
  const std::optional<channels::Alarm> alarm = stage_.StandingAlarm();
  switch (stage_.Acknowledge()) {
    case channels::Acknowledgement::NoAlarm:
      return;
    case channels::Acknowledgement::CauseStands:
      // Set before ShowAlarm, which places it under the alarm's text in the window.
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

// One time is taken for both the log entry and the event, so they agree. A failed write is
// reported on the help line, and the listeners are told all the same.
void PlantLimits::Logged(const channels::AlarmEvent& event) {
  const core::TimePoint now = core::TimePoint::FromLocal(clock_.Now());
  if (std::optional<logging::FileFailure> failure = logging::AppendAlarm(directory_, now, event))
    help_.Show(failure->Text());
  onAlarm(now, event,
          event.kind == channels::AlarmEvent::Kind::Acknowledged ? std::string(kAcknowledgedText)
                                                                 : AlarmText(event.alarm));
}

}  // namespace windows
