#include "channels/InputScan.h"

namespace channels {

void InputScan::Run() {
  // The profile follows the selected type; it is rebuilt only when the type changed.
  card_.FollowCardType();
  table_.SetRawCounts(device_.Sweep(card_.profile));
  // The counts are converted at the resolution of the card that was just read, not that of
  // the last output write, which may still be the previous type's.
  da_.FollowCardType();
}

}  // namespace channels
