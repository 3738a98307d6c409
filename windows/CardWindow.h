#pragma once
// The card setup window: stepping through the card types, the register table (or what a card
// without registers shows instead) and its help line; the card's notices go to the main help line.

#include <vector>

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/InputScan.h"
#include "core/Event.h"
#include "windows/ADhard.h"
#include "windows/HelpLine.h"

namespace windows {

class CardWindow {
 public:
  CardWindow(ADhard& window, acquisition::CardModel& card, acquisition::Card& device,
             channels::InputScan& scan, acquisition::DaOutput& da, HelpLine& helpLine);

  CardWindow(const CardWindow&) = delete;
  CardWindow& operator=(const CardWindow&) = delete;

  // The start values: the 14-bit card's title and addresses.
  void Start();

 private:
  void NextCard();
  void FillRegisterTable();

  ADhard& window_;
  acquisition::CardModel& card_;
  acquisition::Card& device_;  // tells the help line while the window lives
  channels::InputScan& scan_;
  acquisition::DaOutput& da_;  // its range follows the card type
  std::vector<core::Connection> connections_;
};

}  // namespace windows
