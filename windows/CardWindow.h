#pragma once
// The card setup window: stepping through the card types, the register table and its help line.

#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/InputScan.h"
#include "forms/Event.h"
#include "windows/ADhard.h"

namespace windows {

class CardWindow {
 public:
  CardWindow(ADhard& window, acquisition::CardModel& card, channels::InputScan& scan,
             acquisition::DaOutput& da);

  // The start values: the 14-bit card's title and addresses.
  void Start();

 private:
  void NextCard();
  void FillRegisterTable();

  ADhard& window_;
  acquisition::CardModel& card_;
  channels::InputScan& scan_;
  acquisition::DaOutput& da_;  // its range follows the card type
  std::vector<forms::Connection> connections_;
};

}  // namespace windows
