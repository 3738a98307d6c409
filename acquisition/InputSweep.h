#pragma once
// One sweep over AD channels 0..15 through the card's register protocol, and the voltage of a
// count.

#include <array>

#include "acquisition/CardModel.h"
#include "core/ChannelCount.h"
#include "portio/PortIo.h"

namespace acquisition {

using RawCounts = std::array<int, core::kChannelCount>;

// Loads the profile of the current card type first, then for each channel: select, clear,
// the two waiting steps, high byte (bits above the resolution dropped), low byte. Always 16
// channels, whatever the card says it has.
RawCounts ScanInputs(portio::PortIo& ports, CardModel& card);

// The input voltage as the volts labels show it: truncated to 5 decimals.
double ShownInputVolts(int rawCount, double countsPerVolt);

}  // namespace acquisition
