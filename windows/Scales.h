#pragma once
// The scale setup window: the channel-0 scaling as the corner values of its range diagram.

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Picture.h"

namespace windows {

class Scales : public forms::Form {
 public:
  Scales();

  forms::TextBox& Text1;      // input voltage range
  forms::TextBox& Text2;      // AD offset (range reduction)
  forms::TextBox& Text3;      // unit dynamic range (maximum unit value)
  forms::TextBox& Text4;      // unit offset
  forms::Label& Label4;       // help line
  forms::Button& Command3D1;  // "OK"
  forms::Button& Command3D2;  // "Update"
};

}  // namespace windows
