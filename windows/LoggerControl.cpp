/*
 * Carries the logger's results to the main window: menu clicks and tick steps call the logger, and
 * the plain result it returns is turned into label texts, colours and help lines here. The mode
 * label has three inputs, the last mode, a standing alarm and a log failure; each is remembered
 * and the label is always redrawn from all of them, so they can change in any order. The field
 * colours follow the locks the logger reports.
 */
#include "windows/LoggerControl.h"

#include "core/ChannelCount.h"
#include "core/TimeText.h"
#include "logging/LogTexts.h"
#include "windows/GraphPresenter.h"
#include "windows/Layout.h"
#include "windows/LoggerHelpTexts.h"
#include "windows/LoggerPresenter.h"

namespace windows {

// The control references come from the window, so its controls must exist before this constructor
// runs. The connected handlers capture this, so the object has to stay where it was built.
LoggerControl::LoggerControl(Tavlor1& window, Diagram1& graph, logging::Logger& logger,
                             const logging::LogDirectory& directory,
                             const channels::LoggerSwitch& loggerSwitch,
                             const channels::ChannelTable& table, core::Clock& clock,
                             forms::Dialogs& dialogs, HelpLine& help, OutputView& output)
    : window_(window),
      graph_(graph),
      logger_(logger),
      directory_(directory),
      loggerSwitch_(loggerSwitch),
      table_(table),
      clock_(clock),
      dialogs_(dialogs),
      help_(help),
      output_(output),
      modeLabel_(window.Get<forms::Label>("Label77")),
      modeFrame_(window.Get<forms::Label>("Label139")),
      activateLabel_(window.Get<forms::Label>("Label76")),
      nextStepLabel_(window.Get<forms::Label>("Label130")),
      clockLabel_(window.Get<forms::Label>("Label132")),
      nextLogLabel_(window.Get<forms::Label>("Label67")) {
  // The array index is the numeric value of logging::Field, the same index ShowFieldLocks uses
  // later.
  for (std::size_t field = 0; field < fieldControls_.size(); ++field)
    fieldControls_[field] =
        &window_.Get<forms::Control>(std::string(FieldControl(static_cast<logging::Field>(field))));
  connections_.push_back(
      window_.FindMenu("Start_logger")->onClick.Connect([this] { StartLogger(); }));
  connections_.push_back(
      window_.FindMenu("Stop_logger")->onClick.Connect([this] { StopLogger(); }));
  for (int i = 0; i < core::kChannelCount; ++i) {
    // The choice as the label shows it, from the log flags (channel 0 is forced while logging).
    connections_.push_back(window_.numberLabel[i]->onMouseMove.Connect([this, i](double, double) {
      // The flags and the directory are read when the mouse moves, not when the handler is
      // connected, so the text follows the present state.
      help_.Show(
          ChannelLabelHelp(i, table_.IsChosen(i), loggerSwitch_.loggerRunning, directory_.Path()));
    }));
  }
}

void LoggerControl::Start(const std::string& said) {
  modeLabel_.SetText("");
  if (!said.empty()) help_.Show(said);
}

// The mode is kept even while an alarm covers the label, so that it can return afterwards. The
// frame takes the mode's own colour regardless of alarm or log failure.
void LoggerControl::ShowMode(logging::LoggerMode mode) {
  modeLook_ = LookOf(mode);
  modeFrame_.SetBackColor(modeLook_->colour);
  ShowModeLabel();
}

// Acts only on a change, so repeating the same state costs no redraw.
void LoggerControl::ShowAlarm(bool standing) {
  if (standing == alarmShown_) return;
  alarmShown_ = standing;
  ShowModeLabel();
}

// Example: in Listlog mode with a failing log the label reads "Listlog Mode" on orange; if an
// alarm then stands it reads "ALARM" in white on red, and when the alarm ends the orange Listlog
// look comes back.
void LoggerControl::ShowModeLabel() {
  const ModeLook look = ModeLabelLook(modeLook_, alarmShown_, logFailing_);
  modeLabel_.SetText(std::string(look.text));
  modeLabel_.SetBackColor(look.colour);
  modeLabel_.SetForeColor(alarmShown_ ? std::optional<forms::Color>(kAlarmTextColour)
                                      : std::nullopt);
}

// The standing text is passed on at every call, so a changed message replaces the former one and
// an empty one reports that the failure is over. The label depends only on whether there is a
// failure, so it is redrawn just when that flips.
void LoggerControl::ShowLogFailure(const std::string& failure) {
  help_.SetStanding(HelpLine::Standing::LogFailure, failure);
  const bool failing = !failure.empty();
  if (failing == logFailing_) return;
  logFailing_ = failing;
  ShowModeLabel();
}

// The manual output field is coloured through OutputView, which is also told of the link and the
// output colour; the other fields are coloured directly.
void LoggerControl::ShowFieldLocks(std::span<const logging::FieldLock> fields) {
  for (const logging::FieldLock& field : fields) {
    if (field.field == logging::Field::ManualOutput)
      output_.ShowFieldLock(field.locked);
    else
      fieldControls_[static_cast<std::size_t>(field.field)]->SetBackColor(LockColour(field.locked));
  }
}

// Changes colours only: the number label turns green as chosen, and the three conversion fields of
// channel 0 turn grey as locked.
void LoggerControl::ForceChannelZero() {
  window_.numberLabel[0]->SetBackColor(color::kLightGreen);
  for (forms::TextBox* field :
       {window_.offsetField[0], window_.reductionField[0], window_.multiplicatorField[0]})
    field->SetBackColor(color::kGrey);
}

// A start that did not happen leaves the window untouched.
void LoggerControl::StartLogger() {
  logging::StartResult result = logger_.StartLogger();
  if (!result.started) return;
  if (result.busy) dialogs_.SetBusyPointer(true);
  graph_.Label19.SetText(std::string(SourceCaption(GraphSourceView::PlottedLog)));
  ShowMode(result.mode);
  help_.Show(result.helpText);
  if (result.linkOn) output_.ShowLink();
  if (result.busy) dialogs_.SetBusyPointer(false);
}

void LoggerControl::StopLogger() {
  logging::StopResult result = logger_.StopLogger();
  output_.ReleaseLink();
  ShowFieldLocks(result.fields);
  ShowMode(result.mode);
}

void LoggerControl::ApplyModeColours() {
  logging::ModeLocks locks = logger_.ApplyModeColours(loggerSwitch_.loggerRunning);
  ShowFieldLocks(locks.fields);
  if (locks.activateHidden) activateLabel_.SetText("");
  if (locks.channelZeroForced) ForceChannelZero();
  if (locks.outputLocked) output_.ShowOutputColour(LockColour(true));
}

void LoggerControl::StartReached() { logger_.StartReached(clock_.Now()); }

// The setpoint field is written before the locks are coloured, so the colours from this step are
// the last ones set. The failure is fetched at each tick, whatever the step did, which lets a
// recovered log clear its message without a new entry.
void LoggerControl::LoggerTick() {
  logging::TickResult result = logger_.LoggerTick(clock_.Now(), loggerSwitch_.loggerRunning);
  nextStepLabel_.SetText(core::TimeTextChars(result.nextStepTime).View());
  clockLabel_.SetText(core::TimeTextChars(result.currentTime).View());
  if (result.channelZeroForced) ForceChannelZero();
  const logging::StepOutcome& step = result.step;
  if (step.kind == logging::StepOutcome::Kind::Entry) {
    // The setpoint field's own rules run on the entry, as for a typed one.
    window_.Text8.SetText(step.masterValueText);
    // The next log time is shown only for an entry whose log event was due; otherwise the label
    // keeps its earlier time.
    if (step.log.due) nextLogLabel_.SetText(core::TimeText(step.log.nextLogTime));
  }
  ShowFieldLocks(step.fields);
  ShowLogFailure(logger_.LogFailure());
  if (step.helpText) help_.Show(*step.helpText);
  if (result.output) output_.ShowOutputColour(OutputColour(*result.output));
}

}  // namespace windows
