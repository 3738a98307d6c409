#pragma once
// One sweep over AD channels 0..15 through the card's register protocol, and the voltage of a
// count.

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "portio/PortIo.h"

namespace acquisition {

// The profile of the current card type first (loaded again only when the type changed), then
// the register card's sweep (PortCard::Sweep).
RawCounts ScanInputs(portio::PortIo& ports, CardModel& card);

// The input voltage as the volts labels show it: truncated to 5 decimals.
double ShownInputVolts(int rawCount, double countsPerVolt);

}  // namespace acquisition
