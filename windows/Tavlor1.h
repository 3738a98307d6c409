#pragma once
// The main window: clock strip, mode overview and output block, Masterfile composer and step
// times, the sixteen-channel grid, the value lists, the help line and the Exit button.

#include <array>

#include "core/ChannelCount.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/Timer.h"

namespace windows {

// The grid's controls of one channel; their names do not follow the channel order.
struct ChannelControlNames {
  const char* number;
  const char* volts;
  const char* reduction;
  const char* multiplicator;
  const char* offset;
  const char* unit;
};
extern const std::array<ChannelControlNames, core::kChannelCount> kChannelControls;

class Tavlor1 : public forms::Form {
 public:
  Tavlor1();

  // The grid, by channel.
  std::array<forms::Label*, core::kChannelCount> numberLabel{};
  std::array<forms::Label*, core::kChannelCount> voltsLabel{};
  std::array<forms::TextBox*, core::kChannelCount> reductionField{};
  std::array<forms::TextBox*, core::kChannelCount> multiplicatorField{};
  std::array<forms::TextBox*, core::kChannelCount> offsetField{};
  std::array<forms::Label*, core::kChannelCount> unitLabel{};

  // Timers and the help line.
  forms::Timer& Timer1;
  forms::Timer& Timer2;
  forms::Label& Label48;
  forms::Button& Command3D1;

  // Output block.
  forms::Label& Label54;   // link "OFF" / "ON" / "On"
  forms::TextBox& Text8;   // Master Unit Value
  forms::TextBox& Text6;   // Digits
  forms::TextBox& Text63;  // sample rate
  forms::Label& Label135;  // function "Linear"
  forms::Label& Label137;  // direction "Invert" / "Normal"
  forms::TextBox& Text9;   // DA offset
  forms::Label& Label142;  // offset mode
  forms::TextBox& Text5;   // hysteresis
  forms::Label& Label151;  // gain
  forms::Label& Label64;   // gain mode
  forms::TextBox& Text7;   // manual DA value
  forms::Label& Label46;   // DA value

  // Step times.
  forms::Label& Label19;   // start / last unit value
  forms::TextBox& Text4;   // step time
  forms::Label& Label44;   // step unit
  forms::Label& Label52;   // step time in seconds
  forms::TextBox& Text64;  // steps in a log time
  forms::Label& Label147;  // log time in seconds

  // Lists.
  forms::ListBox& List1;
  forms::ListBox& List2;
  forms::ListBox& List3;
  forms::ListBox& List4;
};

}  // namespace windows
