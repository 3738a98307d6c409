#include "windows/ScaleWindow.h"

#include <cmath>
#include <optional>

#include "core/NumberText.h"
#include "windows/Layout.h"

namespace windows {

namespace {

using core::NumberText;
using core::ReadNumber;

struct FieldHelp {
  const char* field;
  const char* text;
};

constexpr FieldHelp kHelp[] = {
    {"Text1", "VDC Maxvalue of AD_input channel ( 0 )."},
    {"Text2", "Lowest dynamic AD_value ( Range 0 - 10 Volts )."},
    {"Text3", "Max dynamic unit range value + unit offset."},
    {"Text4", "Unit offset is the lowest value in your dynamic scale range."},
};

}  // namespace

ScaleWindow::ScaleWindow(Scales& window, Tavlor1& main, channels::ChannelTable& table,
                         const channels::GlobalState& global)
    : window_(window), main_(main), table_(table), global_(global) {
  connections_.push_back(window_.Text1.onLeave.Connect([this] { window_.Text1.SetText("10"); }));
  connections_.push_back(window_.Text2.onLeave.Connect([this] { ReductionEntry(); }));
  connections_.push_back(window_.Text3.onLeave.Connect([this] { MaximumEntry(); }));
  connections_.push_back(window_.Text4.onLeave.Connect([this] { OffsetEntry(); }));
  for (const FieldHelp& help : kHelp) {
    const char* text = help.text;
    connections_.push_back(
        window_.Get<forms::Control>(help.field).onMouseMove.Connect([this, text](double, double) {
          window_.Label4.SetText(text);
        }));
  }
  connections_.push_back(window_.Command3D1.onClick.Connect([this] { window_.Hide(); }));
  connections_.push_back(window_.Command3D2.onClick.Connect(
      [] {}));  // kept for the operators; it has nothing to update
}

void ScaleWindow::Load() {
  window_.Text1.SetText("10 ");
  window_.Text4.SetText(NumberText(table_.channels[0].unitOffset));
  ShowMaximum();
  window_.Text2.SetText(NumberText(table_.channels[0].rangeReduction));
}

void ScaleWindow::Unload() {
  window_.Unload();
  Load();
}

void ScaleWindow::ReductionTaken(const std::string& text) {
  window_.Text2.SetText(text);
  ShowMaximum();
}

void ScaleWindow::OffsetTaken(const std::string& text) {
  window_.Text4.SetText(text);
  ShowMaximum();
}

void ScaleWindow::MultiplicatorTaken() { ShowMaximum(); }

void ScaleWindow::ShowMaximum() { window_.Text3.SetText(NumberText(table_.MaxUnitValue0())); }

void ScaleWindow::ReductionEntry() {
  CornerEntry(window_.Text2, *main_.reductionField[0], &channels::Channel::rangeReduction);
}

void ScaleWindow::OffsetEntry() {
  CornerEntry(window_.Text4, *main_.offsetField[0], &channels::Channel::unitOffset);
}

void ScaleWindow::CornerEntry(forms::TextBox& field, forms::TextBox& mainField,
                              double channels::Channel::*setting) {
  channels::Channel& channel = table_.channels[0];
  std::optional<double> value = ReadNumber(field.Text());
  channels::Channel candidate = channel;
  if (value) candidate.*setting = *value;
  const bool refused = global_.loggerRunning || !value || !channels::GivesFiniteValues(candidate);
  mainField.SetBackColor(global_.loggerRunning ? color::kGrey : color::kWhite);
  // The main window's field takes the entry, or shows the stored value; this one follows it.
  mainField.SetText(refused ? NumberText(channel.*setting) : field.Text());
  field.SetText(mainField.Text());
  if (refused) return;
  channel.*setting = *value;
  ShowMaximum();
}

void ScaleWindow::MaximumEntry() {
  channels::Channel& channel = table_.channels[0];
  // The maximum as shown is no new entry: taking it again would round the multiplicator anew.
  if (!global_.loggerRunning && window_.Text3.Text() == NumberText(table_.MaxUnitValue0())) return;
  forms::TextBox& mainField = *main_.multiplicatorField[0];
  std::optional<double> maximum = ReadNumber(window_.Text3.Text());
  // A zero span (a reduction of 10 V) has no multiplicator that reaches the maximum.
  const double span = 10 - channel.rangeReduction;
  std::optional<double> multiplicator;
  if (maximum && span != 0) multiplicator = (*maximum - channel.unitOffset) / span;
  channels::Channel candidate = channel;
  if (multiplicator) candidate.scaleMultiplicator = *multiplicator;
  const bool refused = global_.loggerRunning || !multiplicator ||
                       core::LeadingNumber(mainField.Text()) == 0 ||
                       !std::isfinite(*multiplicator) || !channels::GivesFiniteValues(candidate);
  mainField.SetBackColor(global_.loggerRunning ? color::kGrey : color::kWhite);
  if (refused) {
    mainField.SetText(NumberText(channel.scaleMultiplicator));
    ShowMaximum();
    return;
  }
  mainField.SetText(NumberText(*multiplicator));
  channel.scaleMultiplicator = ReadNumber(mainField.Text()).value_or(*multiplicator);
  ShowMaximum();
}

}  // namespace windows
