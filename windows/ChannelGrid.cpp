/*
 * Connects the channel rows of the main window to the channel table. Edits of a scaling field pass
 * through the field rules into the table, and channel 0's go on to the scale window. In the other
 * direction, ComputeUnitValues fills the table's unit texts and RefreshChannelDisplay puts them on
 * the labels, so a tick has to call them in that order to show current values. A change of a unit
 * label then reaches the digit window if it follows that channel.
 */
#include "windows/ChannelGrid.h"

#include "channels/DigitLink.h"
#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/LoggerPresenter.h"

namespace windows {

namespace {

using core::kChannelCount;
using core::NumberText;

}  // namespace

ChannelGrid::ChannelGrid(Tavlor1& window, channels::ChannelTable& table,
                         const channels::LoggerSwitch& loggerSwitch,
                         const channels::ValueDigits& valueDigits, const acquisition::DaOutput& da,
                         ScaleWindow& scales, DigitWindow& digits)
    : window_(window),
      table_(table),
      loggerSwitch_(loggerSwitch),
      valueDigits_(valueDigits),
      da_(da),
      scales_(scales),
      digits_(digits) {
  for (int i = 0; i < kChannelCount; ++i) {
    BindSettingField(i, *window_.offsetField[i], Setting::Offset);
    BindSettingField(i, *window_.reductionField[i], Setting::Reduction);
    BindSettingField(i, *window_.multiplicatorField[i], Setting::Multiplicator);

    connections_.push_back(window_.numberLabel[i]->ConnectAction([this, i] {
      // The choice of logged channels is frozen while the logger runs, so a click then does
      // nothing.
      if (loggerSwitch_.loggerRunning) return;
      table_.SelectLogChannel(i);
      ShowLogChoice();
    }));
    connections_.push_back(window_.unitLabel[i]->ConnectAction([this, i] {
      digits_.FollowInput(i);
      TellDigitsOfChanges(i);
    }));
  }
}

void ChannelGrid::TellDigitsOfChanges(int i) {
  // The digit window follows a channel only after a click on its label: until then the label
  // needs no change handler, which every tick would run.
  core::Connection& told = digitsTold_[static_cast<std::size_t>(i)];
  // A second click on the same label finds the connection in place; connecting again would be
  // wasted work.
  if (told) return;
  const bool showsUnitText = channels::ShowsUnitText(i);
  told = window_.unitLabel[i]->onChange.Connect([this, i, showsUnitText] {
    // The handler stays connected after the digit window has moved on to another channel, so it
    // asks on each change whether it is still followed.
    if (!digits_.FollowsInput(i)) return;
    const channels::Channel& channel = table_.channels[i];
    digits_.InputChanged(i, showsUnitText
                                ? channel.unitText.Display()
                                : core::ValueText(channel.unitValue, valueDigits_.digits));
  });
}

// Gives the table's field as a pointer to member, so that one check serves all three settings.
channels::ScalingSetting ChannelGrid::Member(Setting setting) {
  switch (setting) {
    case Setting::Offset:
      return &channels::Channel::unitOffset;
    case Setting::Reduction:
      return &channels::Channel::rangeReduction;
    case Setting::Multiplicator:
      return &channels::Channel::scaleMultiplicator;
  }
  return &channels::Channel::unitOffset;
}

void ChannelGrid::BindSettingField(int channel, forms::TextBox& field, Setting setting) {
  auto check = [this, channel, &field, setting] { CheckSetting(channel, field, setting); };
  // The rule for the channel and setting decides whether a value is taken while typing or when the
  // field is left.
  if (channels::TakenOnEveryEdit(channel, Member(setting)))
    connections_.push_back(field.onChange.Connect(check));
  else
    connections_.push_back(field.onLeave.Connect(check));
}

void ChannelGrid::CheckSetting(int i, forms::TextBox& field, Setting setting) {
  channels::Channel& channel = table_.channels[i];
  const channels::ScalingSetting member = Member(setting);
  channels::FieldResult result =
      channels::ScalingEntry(field.Text(), channel, member, i == 0, loggerSwitch_.loggerRunning);
  if (result.locked) field.SetBackColor(LockColour(*result.locked));
  // In a field bound to onChange, setting the text runs this check again on the shown text.
  if (result.show) field.SetText(*result.show);
  if (!result.store) return;
  channel.*member = *result.store;
  // The scale window is told of channel 0's scaling alone. It gets the field's present text, which
  // is the corrected one if the rule changed what was typed.
  if (i != 0) return;
  switch (setting) {
    case Setting::Offset:
      scales_.OffsetTaken(field.Text());
      break;
    case Setting::Reduction:
      scales_.ReductionTaken(field.Text());
      break;
    case Setting::Multiplicator:
      scales_.MultiplicatorTaken();
      break;
  }
}

// Repaints all rows, since choosing one channel may change the state of others. A chosen channel
// has a green number and a yellow unit label, the rest a yellow number and a grey unit label.
void ChannelGrid::ShowLogChoice() {
  for (int i = 0; i < kChannelCount; ++i) {
    const bool chosen = table_.IsChosen(i);
    window_.numberLabel[i]->SetBackColor(chosen ? color::kLightGreen : color::kYellow);
    window_.unitLabel[i]->SetBackColor(chosen ? color::kYellow : color::kGrey);
  }
}

void ChannelGrid::ComputeUnitValues() {
  table_.ComputeUnitValues(da_.countsPerVolt, valueDigits_.digits);
}

// Looks up the texts by the present counts per volt and makes them when that value is new, so
// switching back to an earlier card reuses its texts. Adding an entry can move the others in the
// vector, so the returned reference must not be kept past the next call.
acquisition::InputVoltsTexts& ChannelGrid::VoltsTexts() {
  for (acquisition::InputVoltsTexts& texts : voltsTexts_)
    if (texts.CountsPerVolt() == da_.countsPerVolt) return texts;
  return voltsTexts_.emplace_back(da_.countsPerVolt, da_.Profile().numbers.topCount);
}

void ChannelGrid::RefreshChannelDisplay() {
  acquisition::InputVoltsTexts& volts = VoltsTexts();
  // Volts are looked up from the raw count and so do not depend on the channel's scaling.
  for (int i = 0; i < kChannelCount; ++i)
    window_.voltsLabel[i]->SetText(volts.Text(table_.channels[i].rawCount));
  for (int i = 0; i < kChannelCount; ++i)
    window_.unitLabel[i]->SetText(table_.channels[i].unitText.Display());
}

void ChannelGrid::Start() {
  // The table gets its start scaling before the texts are set, so a field rule run by SetText
  // works on the start values.
  table_.StartChannel0Scaling();
  // The start texts, blanks and all, of channel 0's start scaling.
  window_.offsetField[0]->SetText("0 ");
  window_.reductionField[0]->SetText(" " + NumberText(channels::kChannel0StartReduction));
  window_.multiplicatorField[0]->SetText(NumberText(channels::kChannel0StartMultiplicator));
  table_.ClearLogFlags();
}

}  // namespace windows
