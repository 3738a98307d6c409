#include "windows/LoggerControl.h"

#include "core/ChannelCount.h"
#include "logging/LogTexts.h"
#include "windows/Layout.h"

namespace windows {

LoggerControl::LoggerControl(Tavlor1& window, Diagram1& graph, logging::Logger& logger,
                             const logging::LogDirectory& directory,
                             const channels::GlobalState& global,
                             const channels::ChannelTable& table, core::Clock& clock,
                             forms::Dialogs& dialogs, HelpLine& help)
    : window_(window),
      graph_(graph),
      logger_(logger),
      directory_(directory),
      global_(global),
      table_(table),
      clock_(clock),
      dialogs_(dialogs),
      help_(help) {
  connections_.push_back(
      window_.FindMenu("Start_logger")->onClick.Connect([this] { StartLogger(); }));
  connections_.push_back(
      window_.FindMenu("Stop_logger")->onClick.Connect([this] { StopLogger(); }));
  for (int i = 0; i < core::kChannelCount; ++i) {
    // The choice as the label shows it, from the log flags (channel 0 is forced while logging).
    connections_.push_back(window_.numberLabel[i]->onMouseMove.Connect([this, i](double, double) {
      help_.Show(logging::ChannelLabelHelp(i, table_.IsChosen(i), global_.loggerRunning,
                                           directory_.Path()));
    }));
  }
}

void LoggerControl::Start(const std::optional<logging::FileFailure>& directoryFailure) {
  window_.Get<forms::Label>("Label77").SetText("");
  if (directoryFailure) help_.Show(directoryFailure->Text());
}

void LoggerControl::ShowMode(const logging::ModeDisplay& mode) {
  window_.Get<forms::Label>("Label77").SetText(mode.text);
  window_.Get<forms::Label>("Label77").SetBackColor(mode.colour);
  window_.Get<forms::Label>("Label139").SetBackColor(mode.colour);
}

void LoggerControl::ShowFieldColours(const std::vector<logging::FieldColour>& fields) {
  for (const logging::FieldColour& field : fields)
    window_.Get<forms::Control>(std::string(logging::ControlOf(field.field)))
        .SetBackColor(field.colour);
}

void LoggerControl::ForceChannelZero() {
  window_.numberLabel[0]->SetBackColor(color::kLightGreen);
  for (forms::TextBox* field :
       {window_.offsetField[0], window_.reductionField[0], window_.multiplicatorField[0]})
    field->SetBackColor(color::kGrey);
}

void LoggerControl::StartLogger() {
  logging::StartResult result = logger_.StartLogger();
  if (!result.started) return;
  if (result.busy) dialogs_.SetBusyPointer(true);
  graph_.Label19.SetText(result.graphSource);
  ShowMode(result.mode);
  help_.Show(result.helpText);
  window_.Label54.SetText(result.linkText);
  window_.Label54.SetBackColor(color::kGrey);
  if (result.busy) dialogs_.SetBusyPointer(false);
}

void LoggerControl::StopLogger() {
  logging::StopResult result = logger_.StopLogger();
  window_.Label54.SetBackColor(color::kWhite);
  ShowFieldColours(result.fields);
  ShowMode(result.mode);
}

void LoggerControl::ApplyModeColours() {
  logging::ModeColours colours = logger_.ApplyModeColours(global_.loggerRunning);
  ShowFieldColours(colours.fields);
  if (colours.activateCaptionEmptied) window_.Get<forms::Label>("Label76").SetText("");
  if (colours.channelZeroForced) ForceChannelZero();
  if (colours.daValueGrey) window_.Label46.SetBackColor(color::kGrey);
}

void LoggerControl::StartReached() { logger_.StartReached(clock_.Now()); }

void LoggerControl::LoggerTick() {
  logging::TickResult result = logger_.LoggerTick(clock_.Now(), global_.loggerRunning);
  window_.Get<forms::Label>("Label130").SetText(result.nextStepCaption);
  window_.Get<forms::Label>("Label132").SetText(result.currentTimeCaption);
  if (result.channelZeroForced) ForceChannelZero();
  const logging::StepOutcome& step = result.step;
  if (step.kind == logging::StepOutcome::Kind::Entry) {
    // The setpoint field's own rules run on the entry, as for a typed one.
    window_.Text8.SetText(step.masterValueText);
    if (step.log.due) window_.Get<forms::Label>("Label67").SetText(step.log.nextLogCaption);
  }
  ShowFieldColours(step.fields);
  if (step.helpText) help_.Show(*step.helpText);
  if (result.daValueBackground) window_.Label46.SetBackColor(*result.daValueBackground);
}

}  // namespace windows
