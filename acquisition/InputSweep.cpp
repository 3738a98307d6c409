/*
 * Brings the card's profile up to date before sweeping it, and scales a count to display volts.
 */
#include "acquisition/InputSweep.h"

#include "acquisition/PortCard.h"
#include "core/NumberText.h"

namespace acquisition {

RawCounts ScanInputs(portio::PortIo& ports, CardModel& card) {
  card.FollowCardType();
  return PortCard(ports).Sweep(card.profile);
}

double ShownInputVolts(int rawCount, double countsPerVolt) {
  // Without a positive scale the division could give infinity.
  if (countsPerVolt <= 0) return 0;
  return core::FloorToDecimals(rawCount / countsPerVolt, 5);
}

}  // namespace acquisition
