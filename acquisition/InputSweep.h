#pragma once
// One sweep over AD channels 0..15 of the selected card type, and the voltage of a count.

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "portio/PortIo.h"

namespace acquisition {

// The profile of the current card type first (loaded again only when the type changed), then
// the device's sweep of it.
RawCounts ScanInputs(Card& device, CardModel& card);
// The same through the register card over `ports` (PortCard::Sweep).
RawCounts ScanInputs(portio::PortIo& ports, CardModel& card);

// The input voltage as the volts labels show it: truncated to 5 decimals.
double ShownInputVolts(int rawCount, double countsPerVolt);

}  // namespace acquisition
