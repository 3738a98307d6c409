/*
 * Declares the object that ties menu clicks to windows. It owns none of the windows or helpers,
 * only references to them and the connections, so they must outlive its handlers.
 */
#pragma once
// The menus of the main window and the buttons that only open or close a window.

#include <vector>

#include "channels/ChannelTable.h"
#include "channels/GlobalState.h"
#include "core/Event.h"
#include "windows/ADhard.h"
#include "windows/Diagram1.h"
#include "windows/DigitWindow.h"
#include "windows/GraphWindow.h"
#include "windows/HelpLine.h"
#include "windows/InfoWindows.h"
#include "windows/Scales.h"
#include "windows/Tavlor1.h"

namespace windows {

class MainMenus {
 public:
  // Groups the forms so that the constructor takes them by name; a copy of the struct still refers
  // to the same forms.
  struct Windows {
    Tavlor1& main;
    ADhard& card;
    Scales& scales;
    Diagram1& graph;
    ABoutad& about;
    Aboutad2& outputStage;
  };
  MainMenus(Windows windows, const channels::MasterfileEntries& masterfileEntries,
            DigitWindow& digits, GraphWindow& graph, HelpLine& help);

 private:
  void ShowDiagram();

  Windows windows_;
  const channels::MasterfileEntries& masterfileEntries_;
  GraphWindow& graph_;
  HelpLine& help_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
