#pragma once
// The scale setup window: channel 0's scaling as three corner values of its transfer line (the
// lowest input voltage, the unit offset and the unit value at 10 V), kept in step with the
// channel grid's channel-0 fields.

#include <string>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/FieldRules.h"
#include "channels/GlobalState.h"
#include "core/Event.h"
#include "windows/Scales.h"
#include "windows/Tavlor1.h"

namespace windows {

class ScaleWindow {
 public:
  ScaleWindow(Scales& window, Tavlor1& main, channels::ChannelTable& table,
              const channels::LoggerSwitch& loggerSwitch);

  // The texts the window gets when it is loaded: at start-up, and again after it was closed
  // through its frame, which unloads it (every control back to its design, the window hidden).
  void Load();
  void Unload();
  // A channel-0 field of the main window was taken: its text goes to the matching field, and
  // the maximum follows.
  void ReductionTaken(const std::string& text);
  void OffsetTaken(const std::string& text);
  void MultiplicatorTaken();

 private:
  void ReductionEntry();
  void MaximumEntry();
  void OffsetEntry();
  // The reduction or the offset: taken into channel 0 and the main window's field, or refused.
  void CornerEntry(forms::TextBox& field, forms::TextBox& mainField,
                   channels::ScalingSetting setting);
  void ShowMaximum();

  Scales& window_;
  Tavlor1& main_;
  channels::ChannelTable& table_;
  const channels::LoggerSwitch& loggerSwitch_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
