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

CardNumbers CardNumbersOf(int resolution) {
  CardNumbers numbers;
  numbers.resolution = resolution;
  numbers.topVolts = TopOutputVolts(resolution);
  numbers.maxIoVoltage = MaxIoVoltageText(resolution);
  numbers.adDaVoltageAccuracy = VoltageAccuracyText(resolution);
  numbers.maxVoltage = core::LeadingNumber(numbers.maxIoVoltage);
  numbers.countsPerVolt = std::ldexp(1.0, resolution) / 10.0;
  numbers.topCount = (1 << resolution) - 1;
  return numbers;
}

const CardProfile* DaOutput::SelectedRow() {
  // The type rarely changes; its row is looked up again only when it did.
  if (followed_ && card_.cardType == followedType_) return followed_;
  const CardProfile* row = FindCardProfile(card_.cardType);
  if (!row) return nullptr;
  followedType_ = card_.cardType;
  if (row != followed_) {
    followed_ = row;
    numbers_ = CardNumbersOf(row->resolution);
    countsPerVolt = numbers_.countsPerVolt;
  }
  return row;
}

bool DaOutput::FollowCardType() { return SelectedRow() || followed_; }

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
  if (!FollowCardType()) return;
  for (double& volts : daVolts) FitInto(volts, numbers_.topVolts);
}

void DaOutput::WriteDaOutput(int channel) {
  const CardProfile* row = SelectedRow();
  if (!row || channel < 0 || channel >= static_cast<int>(daVolts.size())) return;
  card_.profile.maxIoVoltage = numbers_.maxIoVoltage;
  card_.profile.adDaVoltageAccuracy = numbers_.adDaVoltageAccuracy;
  // A voltage set for another card type (its range was wider) goes out as this card's top.
  double& volts = daVolts[static_cast<std::size_t>(channel)];
  FitInto(volts, numbers_.topVolts);
  device_.Get().Write(channel, volts, *row);
  onWritten(volts);
  onTraced(channel, volts);
}

}  // namespace acquisition
