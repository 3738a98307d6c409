#include "acquisition/InputSweep.h"

#include "acquisition/PortCard.h"
#include "core/NumberText.h"

namespace acquisition {

RawCounts ScanInputs(Card& device, CardModel& card) {
  card.FollowCardType();
  return device.Sweep(card.profile);
}

RawCounts ScanInputs(portio::PortIo& ports, CardModel& card) {
  PortCard device(ports);
  return ScanInputs(device, card);
}

double ShownInputVolts(int rawCount, double countsPerVolt) {
  if (countsPerVolt <= 0) return 0;
  return core::FloorToDecimals(rawCount / countsPerVolt, 5);
}

InputVoltsTexts::InputVoltsTexts(double countsPerVolt, int topCount)
    : countsPerVolt_(countsPerVolt) {
  if (countsPerVolt <= 0 || topCount < 0) return;
  entries_.resize(static_cast<std::size_t>(topCount) + 1);
  for (int count = 0; count <= topCount; ++count) {
    const std::string text = core::NumberText(ShownInputVolts(count, countsPerVolt));
    if (text.size() > kRoom) continue;
    Entry& entry = entries_[static_cast<std::size_t>(count)];
    entry.length = static_cast<std::uint8_t>(text.size());
    text.copy(entry.text.data(), text.size());
  }
}

std::string InputVoltsTexts::Text(int rawCount) const {
  if (rawCount >= 0 && static_cast<std::size_t>(rawCount) < entries_.size()) {
    const Entry& entry = entries_[static_cast<std::size_t>(rawCount)];
    if (entry.length > 0) return std::string(entry.text.data(), entry.length);
  }
  return core::NumberText(ShownInputVolts(rawCount, countsPerVolt_));
}

}  // namespace acquisition
