#include "acquisition/DaOutput.h"

#include <cmath>

#include "core/NumberText.h"

namespace acquisition {

namespace {

// A computed byte value goes through its decimal text first, so that arithmetic noise such
// as 255.49999999999997 is read as the 255.5 it stands for; halves round to even.
int ByteValue(double value) {
  double settled = core::ReadNumber(core::NumberText(value)).value_or(value);
  return static_cast<int>(std::nearbyint(settled));
}

}  // namespace

DaBytes ComputeDaBytes(double volts, int resolution) {
  double countsPerVolt = std::ldexp(1.0, resolution) / 10.0;
  double q = std::ldexp(1.0, resolution - 8) / 10.0;
  double highVolts = std::floor(volts * q) / q;
  double lowVolts = (volts - highVolts) * 256.0;
  return {ByteValue(lowVolts * countsPerVolt / 256.0),
          ByteValue(highVolts * countsPerVolt / 256.0)};
}

std::string DaDisplayText(double volts, int digits) {
  return core::ValueText(core::FloorToDecimals(volts, digits), digits);
}

void DaOutput::SetOutput(int channel, double volts) {
  if (channel < 0 || channel >= static_cast<int>(daVolts.size())) return;
  daVolts[static_cast<std::size_t>(channel)] = volts;
  WriteDaOutput(channel);
}

namespace {

void FitInto(double& volts, double top) {
  if (!(volts >= 0)) volts = 0;
  if (volts > top) volts = top;
}

}  // namespace

void DaOutput::FitToCard() {
  const CardProfile* row = FindCardProfile(card_.cardType);
  if (!row) return;
  for (double& volts : daVolts) FitInto(volts, TopOutputVolts(row->resolution));
}

void DaOutput::WriteDaOutput(int channel) {
  const CardProfile* row = FindCardProfile(card_.cardType);
  if (!row || channel < 0 || channel >= static_cast<int>(daVolts.size())) return;
  card_.profile.maxIoVoltage = MaxIoVoltageText(row->resolution);
  card_.profile.adDaVoltageAccuracy = VoltageAccuracyText(row->resolution);
  countsPerVolt = std::ldexp(1.0, row->resolution) / 10.0;
  // A voltage set for another card type (its range was wider) goes out as this card's top.
  double& volts = daVolts[static_cast<std::size_t>(channel)];
  FitInto(volts, TopOutputVolts(row->resolution));
  device_.Get().Write(channel, volts, *row);
  if (onWritten) onWritten(volts);
  if (onTraced) onTraced(channel, volts);
}

}  // namespace acquisition
