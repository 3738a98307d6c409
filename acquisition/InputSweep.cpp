#include "acquisition/InputSweep.h"

#include "core/ChannelCount.h"
#include "core/NumberText.h"

namespace acquisition {

RawCounts ScanInputs(portio::PortIo& ports, CardModel& card) {
  card.LoadCardProfile();
  const CardProfile& p = card.profile;
  RawCounts counts{};
  if (card.highByteModulus <= 0) return counts;  // no profile: nothing to sweep
  for (int channel = 0; channel < core::kChannelCount; ++channel) {
    ports.agOutp(p.initAdress, channel);
    ports.agOutp(p.clearAdRegister, 0);
    // The conversion time is covered by these reads; their bytes mean nothing.
    for (int i = 0; i < p.lowByteConversionCount; ++i) ports.Aginp(p.lowByteAdConversion);
    for (int i = 0; i < p.highByteConversionCount; ++i) ports.Aginp(p.highByteAdConversion);
    int high = ports.Aginp(p.inputAdHighByteData) % card.highByteModulus;
    int low = ports.Aginp(p.inputAdLowByteData);
    counts[channel] = high * 256 + low;
  }
  return counts;
}

double ShownInputVolts(int rawCount, double countsPerVolt) {
  if (countsPerVolt <= 0) return 0;
  return core::FloorToDecimals(rawCount / countsPerVolt, 5);
}

}  // namespace acquisition
