#pragma once
// The register cards: the input sweep and the DA write through the ports of the selected type's
// register table, byte by byte, in the order the card's protocol needs.

#include "acquisition/Card.h"
#include "portio/PortIo.h"

namespace acquisition {

struct DaBytes {
  int low = 0;  // 0..256: 256 when the output lies within half a count below a multiple of 256
  int high = 0;
  bool operator==(const DaBytes&) const = default;
};

// The byte pair for a voltage on a converter of these numbers (8, 12 or 14 bits).
DaBytes ComputeDaBytes(double volts, const CardNumbers& numbers);
DaBytes ComputeDaBytes(double volts, int resolution);

class PortCard : public Card {
 public:
  explicit PortCard(portio::PortIo& ports) : ports_(ports) {}
  // For each channel: select, clear, the two waiting steps, high byte (bits above the
  // resolution dropped), low byte. Always 16 channels, whatever the card says it has; all 0
  // without a profile.
  RawCounts Sweep(const CardProfile& profile) override;
  // The byte pair of the voltage to the DA ports of `profile`, low byte first. The port is the
  // same for both channels.
  void Write(int channel, double volts, const CardProfile& profile) override;

 private:
  portio::PortIo& ports_;
};

}  // namespace acquisition
