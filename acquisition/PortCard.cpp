#include "acquisition/PortCard.h"

#include <cmath>

#include "core/NumberText.h"

namespace acquisition {

namespace {

// A computed byte value goes through its decimal text first, so that arithmetic noise such
// as 255.49999999999997 is read as the 255.5 it stands for; halves round to even.
int ByteValue(double value) { return static_cast<int>(std::nearbyint(core::SettledNumber(value))); }

}  // namespace

DaBytes ComputeDaBytes(double volts, const CardNumbers& numbers) {
  const double countsPerVolt = numbers.countsPerVolt;
  // The high byte's counts per volt, 2^(resolution - 8) / 10: dividing by 256 rounds nothing.
  const double q = countsPerVolt / 256.0;
  double highVolts = std::floor(volts * q) / q;
  double lowVolts = (volts - highVolts) * 256.0;
  return {ByteValue(lowVolts * countsPerVolt / 256.0),
          ByteValue(highVolts * countsPerVolt / 256.0)};
}

DaBytes ComputeDaBytes(double volts, int resolution) {
  return ComputeDaBytes(volts, CardNumbersOf(resolution));
}

CardHandle::CardHandle(portio::PortIo& ports)
    : own_(std::make_unique<PortCard>(ports)), card_(own_.get()) {}

RawCounts PortCard::Sweep(const CardProfile& p) {
  RawCounts counts{};
  if (p.numbers.highByteModulus <= 0) return counts;  // no profile: nothing to sweep
  for (int channel = 0; channel < core::kChannelCount; ++channel) {
    ports_.agOutp(p.initAdress, channel);
    ports_.agOutp(p.clearAdRegister, 0);
    // The conversion time is covered by these reads; their bytes mean nothing.
    ports_.DiscardReads(p.lowByteAdConversion, p.lowByteConversionCount);
    ports_.DiscardReads(p.highByteAdConversion, p.highByteConversionCount);
    int high = ports_.Aginp(p.inputAdHighByteData) % p.numbers.highByteModulus;
    int low = ports_.Aginp(p.inputAdLowByteData);
    counts[channel] = high * 256 + low;
  }
  return counts;
}

void PortCard::Write(int, double volts, const CardProfile& profile) {
  DaBytes bytes = ComputeDaBytes(volts, profile.numbers);
  ports_.agOutp(profile.outputDaLowByteData, bytes.low);
  ports_.agOutp(profile.outputDaHighByteData, bytes.high);
}

}  // namespace acquisition
