#pragma once
// The sixteen input channels: each turns its raw count into a unit value by
// ((volts - RangeReduction) x ScaleMultiplicator) + UnitOffset. Also the choice of channels
// for logging: channel 0 alone, or channels 0 to N.

#include <array>
#include <cstdint>

#include "acquisition/InputSweep.h"
#include "channels/UnitText.h"
#include "core/ChannelCount.h"

namespace channels {

// Channel 0 at start-up: a 2 V reduction and 81.25 units a volt, so 2..10 V reads 0..650.
inline constexpr double kChannel0StartReduction = 2;
inline constexpr double kChannel0StartMultiplicator = 81.25;

struct Channel {
  int rawCount = 0;
  double unitOffset = 0;
  double rangeReduction = 0;      // volts
  double scaleMultiplicator = 1;  // units per volt
  double unitValue = 0;           // the last value computed; kept while the input is below range
  UnitText unitText;
};

// The unit value a channel with these settings gives at 10 V; the value at any input lies
// between it and the offset, so a finite result here keeps every reading finite.
double UnitValueAtFullRange(const Channel& channel);
// Whether every reading of a channel with these settings is a finite number.
bool GivesFiniteValues(const Channel& channel);

class ChannelTable {
 public:
  ChannelTable();

  std::array<Channel, core::kChannelCount> channels;
  // Flags of the channels chosen for logging; index 16 is never used. Flag 0 counts clicks
  // on channel 0's label.
  std::array<int, core::kChannelCount + 1> logFlag{};

  void SetRawCounts(const acquisition::RawCounts& counts);
  // Unit values and texts of all channels from their counts; texts cut to `digits`.
  void ComputeUnitValues(double countsPerVolt, int digits);
  // The highest unit value channel 0 reaches at 10 V.
  double MaxUnitValue0() const;
  // Channel 0's scaling at start-up: no offset, the start reduction and multiplicator.
  void StartChannel0Scaling();

  // A click on channel N's number label (the logger must be stopped; the caller checks).
  void SelectLogChannel(int channel);
  // Whether a channel's values are chosen for logging, as its labels show it.
  bool IsChosen(int channel) const;
  void ClearLogFlags() { logFlag.fill(0); }

 private:
  // What a channel's unit value and text were last computed from and came to: inputs and
  // results that stand as they were then give the same again.
  struct Computed {
    bool valid = false;
    int rawCount = 0;
    int digits = 0;
    std::array<std::uint64_t, 5> numbers{};  // the settings, the counts a volt and the value
    UnitText text;

    void Keep(const Channel& channel, double countsPerVolt, int digits);
    bool StandsFor(const Channel& channel, double countsPerVolt, int digits) const;
  };
  std::array<Computed, core::kChannelCount> computed_{};
};

}  // namespace channels
