#pragma once
// What the large digit display follows: nothing, the value of one input channel, or the DA
// output. The display copies a new value only from the source it follows.

#include <algorithm>

namespace channels {

// The input channels whose unit text the display shows; the others show the value itself.
inline constexpr int kChannelsShowingUnitText[] = {0, 9, 10, 11, 12};
inline bool ShowsUnitText(int inputChannel) {
  return std::ranges::count(kChannelsShowingUnitText, inputChannel) != 0;
}

struct DigitLink {
  enum class Source { None, Input, Output };
  Source source = Source::None;
  int channel = 0;  // the input channel, for Source::Input

  bool FollowsInput(int inputChannel) const {
    return source == Source::Input && channel == inputChannel;
  }
  bool FollowsOutput() const { return source == Source::Output; }
};

}  // namespace channels
