#pragma once
// The help line of the main window: moving the mouse over a control shows a fixed text about
// it. Texts that depend on the state are bound where that state lives.

#include <string>

#include "windows/HelpLine.h"
#include "windows/Tavlor1.h"

namespace windows {

class HelpTexts {
 public:
  HelpTexts(Tavlor1& window, HelpLine& help);

 private:
  void ShowOnMouseOver(forms::Control& control, std::string text);

  Tavlor1& window_;
  HelpLine& help_;
};

}  // namespace windows
