#pragma once
// The two information windows: the About window and the output-stage explanation.

#include "forms/Controls.h"
#include "forms/Form.h"

namespace windows {

class ABoutad : public forms::Form {
 public:
  ABoutad();
  forms::Button& Command1;  // "Ok"
};

class Aboutad2 : public forms::Form {
 public:
  Aboutad2();
  forms::Button& Command3D1;  // "Return"
};

}  // namespace windows
