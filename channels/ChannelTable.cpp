/*
 * Scales raw card counts into values and their text, channel by channel, and keeps the choice of
 * channels to log. Counts enter through SetRawCounts; ComputeUnitValues then redoes just the
 * channels that differ from what computed_ remembers of the last pass. The log choice is separate
 * state: SelectLogChannel sets the flags, and IsChosen reads them as a run from channel 0 up to
 * the flagged one.
 */
#include "channels/ChannelTable.h"

#include <bit>
#include <cmath>

#include "core/ChannelCount.h"
#include "core/NumberText.h"

namespace channels {

ChannelTable::ChannelTable() { StartChannel0Scaling(); }

void ChannelTable::StartChannel0Scaling() {
  channels[0].unitOffset = 0;
  channels[0].rangeReduction = kChannel0StartReduction;
  channels[0].scaleMultiplicator = kChannel0StartMultiplicator;
}

// Values and texts still belong to the earlier counts until ComputeUnitValues runs.
void ChannelTable::SetRawCounts(const acquisition::RawCounts& counts) {
  for (std::size_t i = 0; i < channels.size(); ++i) channels[i].rawCount = counts[i];
}

namespace {

// Bit for bit, so that a -0 or a nan counts as what it is.
std::array<std::uint64_t, 5> NumbersOf(const Channel& channel, double countsPerVolt) {
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  return {bits(channel.unitOffset), bits(channel.rangeReduction), bits(channel.scaleMultiplicator),
          bits(countsPerVolt), bits(channel.unitValue)};
}

}  // namespace

void ChannelTable::Computed::Keep(const Channel& channel, double countsPerVolt, int digits) {
  valid = true;
  rawCount = channel.rawCount;
  this->digits = digits;
  numbers = NumbersOf(channel, countsPerVolt);
  text = channel.unitText;
}

// The results are compared along with the inputs, so a value or text changed from elsewhere also
// forces a new computation.
bool ChannelTable::Computed::StandsFor(const Channel& channel, double countsPerVolt,
                                       int digits) const {
  if (!valid || rawCount != channel.rawCount || this->digits != digits) return false;
  const std::array<std::uint64_t, 5> now = NumbersOf(channel, countsPerVolt);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (numbers[i] != now[i]) return false;
  return text == channel.unitText;
}

void ChannelTable::ComputeUnitValues(double countsPerVolt, int digits) {
  for (std::size_t i = 0; i < channels.size(); ++i) {
    Channel& channel = channels[i];
    if (computed_[i].StandsFor(channel, countsPerVolt, digits)) continue;
    // With 8192 counts at 819.2 per volt, reduction 2, multiplicator 3 and offset 5: 10 V, x = 8,
    // value 29.
    const double volts = countsPerVolt > 0 ? channel.rawCount / countsPerVolt : 0.0;
    const double x = volts - channel.rangeReduction;
    if (x <= 0) {
      channel.unitText = UnitText::ZeroNumber();  // the value itself is kept
    } else {
      // A zero count above the range (only with a negative reduction) gives the offset alone.
      channel.unitValue = channel.rawCount == 0
                              ? channel.unitOffset
                              : channel.unitOffset + x * channel.scaleMultiplicator;
      channel.unitText.SetText(core::ValueChars(channel.unitValue, digits).View());
    }
    // Kept last, because the record includes the value and text just written.
    computed_[i].Keep(channel, countsPerVolt, digits);
  }
}

double UnitValueAtFullRange(const Channel& channel) {
  return channel.unitOffset + (10 - channel.rangeReduction) * channel.scaleMultiplicator;
}

// Finite settings can fail too, when their product overflows.
bool GivesFiniteValues(const Channel& channel) {
  return std::isfinite(UnitValueAtFullRange(channel));
}

double ChannelTable::MaxUnitValue0() const { return UnitValueAtFullRange(channels[0]); }

void ChannelTable::SelectLogChannel(int channel) {
  if (channel < 0 || channel > core::kLastChannel) return;
  if (channel == 0) {
    // Choosing channel 0 again toggles it: 0 becomes 1, and 1 becomes 2, then 0. After channel 3,
    // choosing 0 therefore leaves nothing chosen.
    ++logFlag[0];
    if (logFlag[0] != 1) logFlag[0] = 0;
  } else {
    logFlag[0] = 1;
  }
  for (int i = 1; i < core::kChannelCount; ++i) logFlag[i] = i == channel ? 1 : 0;
}

bool ChannelTable::IsChosen(int channel) const {
  if (channel == 0) return logFlag[0] == 1;
  // With channel 3 selected, channels 1 to 3 find its flag and channel 4 does not.
  for (int n = channel; n < core::kChannelCount; ++n)
    if (logFlag[n] == 1) return true;
  return false;
}

}  // namespace channels
