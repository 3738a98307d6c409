#pragma once
// The menus of the main window and the buttons that only open or close a window.

#include "windows/ADhard.h"
#include "windows/Diagram1.h"
#include "windows/InfoWindows.h"
#include "windows/Tavlor1.h"

namespace windows {

class MainMenus {
 public:
  MainMenus(Tavlor1& main, ADhard& card, ABoutad& about, Aboutad2& outputStage, Diagram1& graph);
};

}  // namespace windows
