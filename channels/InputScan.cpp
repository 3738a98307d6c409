#include "channels/InputScan.h"

#include "acquisition/InputSweep.h"

namespace channels {

void InputScan::Run() {
  table_.SetRawCounts(acquisition::ScanInputs(device_, card_));
  // The counts are converted at the resolution of the card that was just read, not that of
  // the last output write, which may still be the previous type's.
  da_.FollowCardType();
}

}  // namespace channels
