#pragma once
// One sweep over the card's inputs into the channel table, converted at the resolution of
// the card that was read.

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ChannelTable.h"

namespace channels {

class InputScan {
 public:
  InputScan(acquisition::Card& device, acquisition::CardModel& card, acquisition::DaOutput& da,
            ChannelTable& table)
      : device_(device), card_(card), da_(da), table_(table) {}

  void Run();

 private:
  acquisition::Card& device_;
  acquisition::CardModel& card_;
  acquisition::DaOutput& da_;
  ChannelTable& table_;
};

}  // namespace channels
