#include "acquisition/InputSweep.h"

#include "acquisition/PortCard.h"
#include "core/NumberText.h"

namespace acquisition {

RawCounts ScanInputs(Card& device, CardModel& card) {
  card.FollowCardType();
  return device.Sweep(card.profile);
}

RawCounts ScanInputs(portio::PortIo& ports, CardModel& card) {
  PortCard device(ports);
  return ScanInputs(device, card);
}

double ShownInputVolts(int rawCount, double countsPerVolt) {
  if (countsPerVolt <= 0) return 0;
  return core::FloorToDecimals(rawCount / countsPerVolt, 5);
}

}  // namespace acquisition
