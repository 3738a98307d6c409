#pragma once
// The limits window: the plant's high limit, loop-break time, largest output and sensor check,
// the alarm that stands and its acknowledgement.

#include "forms/Controls.h"
#include "forms/Form.h"

namespace windows {

class Limits : public forms::Form {
 public:
  Limits();

  forms::TextBox& Text1;    // high limit, a unit value of channel 0; empty: off
  forms::TextBox& Text2;    // loop-break time in seconds; 0: off
  forms::TextBox& Text3;    // largest output in volts; empty: the card's top
  forms::Label& Label2;     // sensor check "On" / "Off"
  forms::Label& Label1;     // the alarm state
  forms::Button& Command1;  // "Acknowledge"
  forms::Button& Command2;  // "OK"
};

}  // namespace windows
