/*
 * Sweeps the card for raw counts and turns a count into the volts text of a label. The card type
 * is followed before the device is swept, because the sweep is handed the profile which that call
 * may replace. Texts fill a table by count on first use.
 */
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
  // One entry more than topCount, so that topCount itself has a place; without a usable scale the
  // table stays empty and Text works out each count anew.
  if (countsPerVolt > 0 && topCount >= 0) entries_.resize(static_cast<std::size_t>(topCount) + 1);
}

std::string_view InputVoltsTexts::Text(int rawCount) {
  const bool inRange = rawCount >= 0 && static_cast<std::size_t>(rawCount) < entries_.size();
  if (inRange) {
    const Entry& known = entries_[static_cast<std::size_t>(rawCount)];
    if (known.length > 0) return {known.text.data(), known.length};
  }
  std::string text = core::NumberText(ShownInputVolts(rawCount, countsPerVolt_));
  if (!inRange || text.size() > kRoom) {
    // The returned view points into outside_, which the next text not kept in the table
    // overwrites.
    outside_ = std::move(text);
    return outside_;
  }
  Entry& entry = entries_[static_cast<std::size_t>(rawCount)];
  entry.length = static_cast<std::uint8_t>(text.size());
  text.copy(entry.text.data(), text.size());
  return {entry.text.data(), entry.length};
}

}  // namespace acquisition
