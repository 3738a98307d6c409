// The channel grid of the main window: the scaling fields, the volts and unit labels, the
// choice of logged channels and the link to the digit window.

#include <cmath>

#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/Program.h"

namespace windows {

namespace {

using core::NumberText;
using core::ReadNumber;

enum class Setting { Offset, Reduction, Multiplicator };

double& Stored(channels::Channel& channel, Setting setting) {
  switch (setting) {
    case Setting::Offset:
      return channel.unitOffset;
    case Setting::Reduction:
      return channel.rangeReduction;
    case Setting::Multiplicator:
      return channel.scaleMultiplicator;
  }
  return channel.unitOffset;
}

// Whether the channel's readings stay finite numbers with this setting.
bool StaysFinite(const channels::Channel& channel, Setting setting, double value) {
  channels::Channel candidate = channel;
  Stored(candidate, setting) = value;
  return std::isfinite(channels::UnitValueAtFullRange(candidate));
}

// Fields taken over after every edit instead of on leaving.
bool CheckedOnEveryEdit(int channel, Setting setting) {
  if (setting == Setting::Reduction) return channel == 11;
  if (setting == Setting::Multiplicator)
    return channel == 10 || channel == 12 || channel == 14 || channel == 15;
  return false;
}

std::string DigitTitle(int channel) {
  return "   A / D  Input ADchannel  " + std::to_string(channel);
}
constexpr const char* kDaDigitTitle = "   D / A  Output DAchannel( 0 ).";

// Channels whose digit window shows the unit text; the others show the value itself.
bool DigitShowsUnitText(int channel) { return channel == 0 || (channel >= 9 && channel <= 12); }

}  // namespace

void Program::BindChannelGrid() {
  for (int i = 0; i < 16; ++i) {
    const std::pair<forms::TextBox*, Setting> fields[] = {
        {tavlor1.offsetField[i], Setting::Offset},
        {tavlor1.reductionField[i], Setting::Reduction},
        {tavlor1.multiplicatorField[i], Setting::Multiplicator}};
    for (auto [field, setting] : fields) {
      auto check = [this, i, field, setting] {
        channels::Channel& channel = channelTable.channels[i];
        double& stored = Stored(channel, setting);
        if (i == 0) {
          // Channel 0 is the process value: locked while logging.
          if (global.loggerRunning) {
            field->SetBackColor(color::kGrey);
            field->SetText(NumberText(stored));
            return;
          }
          field->SetBackColor(color::kWhite);
        }
        std::optional<double> value = ReadNumber(field->Text());
        if (!value || (i == 0 && setting == Setting::Multiplicator && *value == 0) ||
            !StaysFinite(channel, setting, *value)) {
          field->SetText(NumberText(stored));
          return;
        }
        stored = *value;
        if (i != 0) return;
        if (setting == Setting::Offset) scales.Text4.SetText(field->Text());
        if (setting == Setting::Reduction) scales.Text2.SetText(field->Text());
        scales.Text3.SetText(NumberText(channelTable.MaxUnitValue0()));
      };
      if (CheckedOnEveryEdit(i, setting))
        field->onChange = check;
      else
        field->onLeave = check;
    }

    tavlor1.numberLabel[i]->onClick = [this, i] {
      if (global.loggerRunning) return;
      channelTable.SelectLogChannel(i);
      ShowLogChoice();
    };

    tavlor1.unitLabel[i]->onClick = [this, i] {
      digi.SetCaption(DigitTitle(i));
      digi.Text1.SetText("ad. ch " + std::to_string(i));
      digi.Show();
    };
    tavlor1.unitLabel[i]->onChange = [this, i] {
      if (digi.Caption() != DigitTitle(i)) return;
      const channels::Channel& channel = channelTable.channels[i];
      digi.Text1.SetText(DigitShowsUnitText(i)
                             ? channel.unitText.Display()
                             : core::ValueText(channel.unitValue, global.digits));
    };
  }

  tavlor1.Label46.onClick = [this] {
    digi.SetCaption(kDaDigitTitle);
    digi.Text1.SetText("da. ch 0");
    digi.Show();
  };
  tavlor1.Label46.onChange = [this] {
    if (digi.Caption() == kDaDigitTitle)
      digi.Text1.SetText(core::Cut(tavlor1.Label46.Text(), global.digits));
  };
}

void Program::ShowLogChoice() {
  for (int i = 0; i < 16; ++i) {
    const bool chosen = channelTable.IsChosen(i);
    tavlor1.numberLabel[i]->SetBackColor(chosen ? color::kLightGreen : color::kYellow);
    tavlor1.unitLabel[i]->SetBackColor(chosen ? color::kYellow : color::kGrey);
  }
}

void Program::ComputeUnitValues() {
  channelTable.ComputeUnitValues(da.countsPerVolt, global.digits);
}

void Program::RefreshChannelDisplay() {
  for (int i = 0; i < 16; ++i) {
    const channels::Channel& channel = channelTable.channels[i];
    tavlor1.voltsLabel[i]->SetText(
        NumberText(acquisition::ShownInputVolts(channel.rawCount, da.countsPerVolt)));
  }
  for (int i = 0; i < 16; ++i)
    tavlor1.unitLabel[i]->SetText(channelTable.channels[i].unitText.Display());
}

void Program::StartChannels() {
  tavlor1.offsetField[0]->SetText("0 ");
  tavlor1.reductionField[0]->SetText(" 2");
  tavlor1.multiplicatorField[0]->SetText("81.25");
  for (int i = 0; i < 16; ++i) {
    channels::Channel& channel = channelTable.channels[i];
    channel.unitOffset = core::LeadingNumber(tavlor1.offsetField[i]->Text());
    channel.rangeReduction = core::LeadingNumber(tavlor1.reductionField[i]->Text());
    channel.scaleMultiplicator = core::LeadingNumber(tavlor1.multiplicatorField[i]->Text());
  }
  channelTable.ClearLogFlags();
  scales.Text4.SetText(NumberText(channelTable.channels[0].unitOffset));
  scales.Text3.SetText(NumberText(channelTable.MaxUnitValue0()));
  scales.Text2.SetText(NumberText(channelTable.channels[0].rangeReduction));
}

}  // namespace windows
