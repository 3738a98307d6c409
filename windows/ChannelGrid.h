#pragma once
// The channel grid of the main window: the scaling fields, the volts and unit labels, the
// choice of logged channels and the link of a channel to the digit window.

#include <array>
#include <vector>

#include "acquisition/DaOutput.h"
#include "acquisition/InputSweep.h"
#include "channels/ChannelTable.h"
#include "channels/FieldRules.h"
#include "channels/GlobalState.h"
#include "core/ChannelCount.h"
#include "core/Event.h"
#include "windows/DigitWindow.h"
#include "windows/ScaleWindow.h"
#include "windows/Tavlor1.h"

namespace windows {

class ChannelGrid {
 public:
  ChannelGrid(Tavlor1& window, channels::ChannelTable& table,
              const channels::LoggerSwitch& loggerSwitch, const channels::ValueDigits& valueDigits,
              const acquisition::DaOutput& da, ScaleWindow& scales, DigitWindow& digits);

  // The start values: channel 0's field texts, then every field copied into the table.
  void Start();
  // The tick's steps.
  void ComputeUnitValues();
  void RefreshChannelDisplay();

 private:
  enum class Setting { Offset, Reduction, Multiplicator };
  static channels::ScalingSetting Member(Setting setting);
  void BindSettingField(int channel, forms::TextBox& field, Setting setting);
  void CheckSetting(int channel, forms::TextBox& field, Setting setting);
  void ShowLogChoice();
  // From the first click on a channel's unit label on, each change of its text is offered to
  // the digit window, which shows it while it follows that channel.
  void TellDigitsOfChanges(int channel);
  // The volts texts of the card type the counts are converted at, made on its first tick.
  acquisition::InputVoltsTexts& VoltsTexts();

  Tavlor1& window_;
  channels::ChannelTable& table_;
  const channels::LoggerSwitch& loggerSwitch_;
  const channels::ValueDigits& valueDigits_;
  const acquisition::DaOutput& da_;
  ScaleWindow& scales_;
  DigitWindow& digits_;
  std::vector<acquisition::InputVoltsTexts> voltsTexts_;  // one per card type shown so far
  std::vector<core::Connection> connections_;
  std::array<core::Connection, core::kChannelCount> digitsTold_;  // by channel, once clicked
};

}  // namespace windows
