#pragma once
// The graph window: one line graph of unit values over time, with its scale controls and
// readouts.

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"

namespace windows {

class Diagram1 : public forms::Form {
 public:
  Diagram1();

  forms::Picture& Picture1;
  forms::ScrollBar& VScroll2;
  forms::Label& Label19;  // plotted source
};

}  // namespace windows
