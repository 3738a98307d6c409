/*
 * Runs a register card's protocol over the ports: a sweep builds one count per channel from two
 * bytes, a write splits a voltage into two. The register addresses come from the profile passed
 * in, so no card state is kept here.
 */
#include "acquisition/PortCard.h"

#include "acquisition/DaOutput.h"

namespace acquisition {

CardHandle::CardHandle(portio::PortIo& ports)
    : own_(std::make_unique<PortCard>(ports)), card_(own_.get()) {}

RawCounts PortCard::Sweep(const CardProfile& p) {
  RawCounts counts{};
  if (p.resolution < 8) return counts;  // no profile: nothing to sweep
  const int highByteModulus = 1 << (p.resolution - 8);
  for (int channel = 0; channel < core::kChannelCount; ++channel) {
    ports_.agOutp(p.initAdress, channel);
    ports_.agOutp(p.clearAdRegister, 0);
    // The conversion time is covered by these reads; their bytes mean nothing.
    for (int i = 0; i < p.lowByteConversionCount; ++i) ports_.Aginp(p.lowByteAdConversion);
    for (int i = 0; i < p.highByteConversionCount; ++i) ports_.Aginp(p.highByteAdConversion);
    // At 12 bits the modulus is 16: a high byte of 115 leaves 3, and with a low byte of 16 the
    // count is 784.
    int high = ports_.Aginp(p.inputAdHighByteData) % highByteModulus;
    int low = ports_.Aginp(p.inputAdLowByteData);
    counts[channel] = high * 256 + low;
  }
  return counts;
}

void PortCard::Write(int, double volts, const CardProfile& profile) {
  DaBytes bytes = ComputeDaBytes(volts, profile.resolution);
  ports_.agOutp(profile.outputDaLowByteData, bytes.low);
  ports_.agOutp(profile.outputDaHighByteData, bytes.high);
}

}  // namespace acquisition
