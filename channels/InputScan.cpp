#include "channels/InputScan.h"

#include "acquisition/InputSweep.h"

namespace channels {

void InputScan::Run() {
  table_.SetRawCounts(acquisition::ScanInputs(ports_, card_));
  // The counts are converted at the resolution of the card that was just read, not that of
  // the last output write, which may still be the previous type's.
  if (card_.fullScale > 0) da_.countsPerVolt = card_.fullScale / 10.0;
}

}  // namespace channels
