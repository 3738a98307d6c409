#pragma once
// One sweep over the card's inputs into the channel table, converted at the resolution of
// the card that was read.

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ChannelTable.h"
#include "portio/PortIo.h"

namespace channels {

class InputScan {
 public:
  InputScan(portio::PortIo& ports, acquisition::CardModel& card, acquisition::DaOutput& da,
            ChannelTable& table)
      : ports_(ports), card_(card), da_(da), table_(table) {}

  void Run();

 private:
  portio::PortIo& ports_;
  acquisition::CardModel& card_;
  acquisition::DaOutput& da_;
  ChannelTable& table_;
};

}  // namespace channels
