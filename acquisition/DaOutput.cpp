#include "acquisition/DaOutput.h"

#include "core/NumberText.h"

namespace acquisition {

std::string DaDisplayText(double volts, int digits) {
  return core::ValueText(core::FloorToDecimals(volts, digits), digits);
}

const CardProfile* DaOutput::SelectedRow() {
  // The type rarely changes; its row is looked up again only when it did.
  if (followed_ && card_.cardType == followedType_) return followed_;
  const CardProfile* row = FindCardProfile(card_.cardType);
  if (!row) return nullptr;
  followedType_ = card_.cardType;
  if (row != followed_) {
    followed_ = row;
    countsPerVolt = row->numbers.countsPerVolt;
  }
  return row;
}

const CardProfile& DaOutput::Profile() const {
  static const CardProfile none;
  return followed_ ? *followed_ : none;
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
  for (double& volts : daVolts) FitInto(volts, Profile().numbers.topVolts);
}

void DaOutput::WriteDaOutput(int channel) {
  const CardProfile* row = SelectedRow();
  if (!row || channel < 0 || channel >= static_cast<int>(daVolts.size())) return;
  // The card window shows the range of the type written to, also before a sweep loads it.
  card_.profile.maxIoVoltage = row->maxIoVoltage;
  card_.profile.adDaVoltageAccuracy = row->adDaVoltageAccuracy;
  // A voltage set for another card type (its range was wider) goes out as this card's top.
  double& volts = daVolts[static_cast<std::size_t>(channel)];
  FitInto(volts, row->numbers.topVolts);
  device_.Get().Write(channel, volts, *row);
  onWritten(volts);
  onTraced(channel, volts);
}

}  // namespace acquisition
