#pragma once
// One sweep over AD channels 0..15 of the selected card type, and the voltage of a count and
// its text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "portio/PortIo.h"

namespace acquisition {

// The profile of the current card type first (loaded again only when the type changed), then
// the device's sweep of it.
RawCounts ScanInputs(Card& device, CardModel& card);
// The same through the register card over `ports` (PortCard::Sweep).
RawCounts ScanInputs(portio::PortIo& ports, CardModel& card);

// The input voltage as the volts labels show it: truncated to 5 decimals.
double ShownInputVolts(int rawCount, double countsPerVolt);

// The volts labels' texts, NumberText(ShownInputVolts(count, countsPerVolt)), by count of a card
// type's range: each is worked out the first time it is shown and then read from the table.
class InputVoltsTexts {
 public:
  InputVoltsTexts(double countsPerVolt, int topCount);

  double CountsPerVolt() const { return countsPerVolt_; }
  // A count outside 0..topCount is worked out every time. The text stands until the next call.
  std::string_view Text(int rawCount);

 private:
  // "d.ddddd" at the most: every count of the range reads below 10 V.
  static constexpr std::size_t kRoom = 7;
  struct Entry {
    std::uint8_t length = 0;  // 0 until worked out
    std::array<char, kRoom> text{};
  };
  double countsPerVolt_;
  std::vector<Entry> entries_;  // by count
  std::string outside_;         // the last text not kept in the table
};

}  // namespace acquisition
