#pragma once
// The scale setup window as the channel grid feeds it: channel 0's reduction, offset and the
// unit value it reaches at 10 V.

#include <string>

#include "channels/ChannelTable.h"
#include "windows/Scales.h"

namespace windows {

class ScaleWindow {
 public:
  ScaleWindow(Scales& window, const channels::ChannelTable& table)
      : window_(window), table_(table) {}

  // The start values, from the table.
  void Start();
  // A channel-0 field was taken: its text goes to the matching field, and the maximum follows.
  void ReductionTaken(const std::string& text);
  void OffsetTaken(const std::string& text);
  void MultiplicatorTaken();

 private:
  void ShowMaximum();

  Scales& window_;
  const channels::ChannelTable& table_;
};

}  // namespace windows
