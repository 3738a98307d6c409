/*
 * Keeps the scale window, channel 0 of the channel table and the main window's channel-0 fields in
 * step. Leaving a field here sends its text through the field rules, which decide on the text to
 * show, the value to store and the lock colour. The main window's field is written as well, and
 * the maximum is then worked out again from the table. In the other direction the Taken methods
 * only copy text and refresh the maximum, so they expect the table to hold the new value already.
 */
#include "windows/ScaleWindow.h"

#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

namespace windows {

namespace {

using core::NumberText;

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

// The handlers capture this, so the object must stay at one address for as long as its connections
// live.
ScaleWindow::ScaleWindow(Scales& window, Tavlor1& main, channels::ChannelTable& table,
                         const channels::LoggerSwitch& loggerSwitch)
    : window_(window), main_(main), table_(table), loggerSwitch_(loggerSwitch) {
  // The input maximum is fixed: whatever was typed is replaced by 10 when the field is left, and
  // nothing is stored.
  connections_.push_back(window_.Text1.onLeave.Connect([this] { window_.Text1.SetText("10"); }));
  connections_.push_back(window_.Text2.onLeave.Connect([this] { ReductionEntry(); }));
  connections_.push_back(window_.Text3.onLeave.Connect([this] { MaximumEntry(); }));
  connections_.push_back(window_.Text4.onLeave.Connect([this] { OffsetEntry(); }));
  for (const FieldHelp& help : kHelp) {
    // The pointer is captured by value and leads to a string literal, so it stays valid after the
    // loop.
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

// The setting is a pointer to a member of Channel, which lets one routine serve both the reduction
// and the offset. The caller must pair it with the matching main-window field.
void ScaleWindow::CornerEntry(forms::TextBox& field, forms::TextBox& mainField,
                              channels::ScalingSetting setting) {
  channels::Channel& channel = table_.channels[0];
  channels::FieldResult result =
      channels::ScalingEntry(field.Text(), channel, setting, true, loggerSwitch_.loggerRunning);
  if (result.locked) mainField.SetBackColor(LockColour(*result.locked));
  // The main window's field takes the entry, or shows the stored value; this one follows it.
  mainField.SetText(result.show.value_or(field.Text()));
  field.SetText(mainField.Text());
  // A refused entry ends here, with both fields already showing the rules' text and the table
  // unchanged.
  if (!result.store) return;
  channel.*setting = *result.store;
  ShowMaximum();
}

// The maximum is not stored itself. The rules turn it into a multiplicator, with the number now in
// the main window's field as a further input, and that is what goes into the table.
void ScaleWindow::MaximumEntry() {
  channels::Channel& channel = table_.channels[0];
  forms::TextBox& mainField = *main_.multiplicatorField[0];
  channels::FieldResult result =
      channels::MaximumEntry(window_.Text3.Text(), channel, core::LeadingNumber(mainField.Text()),
                             loggerSwitch_.loggerRunning);
  // Without a text to show, nothing is touched: not the colour, the main field or the table.
  if (!result.show) return;
  if (result.locked) mainField.SetBackColor(LockColour(*result.locked));
  mainField.SetText(*result.show);
  if (result.store) channel.scaleMultiplicator = *result.store;
  // Refreshed even when nothing was stored, so a typed maximum that was not taken gives way to the
  // one that follows from the table.
  ShowMaximum();
}

}  // namespace windows
