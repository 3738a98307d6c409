#pragma once
// What the large digit display follows: nothing, the value of one input channel, or the DA
// output. The display copies a new value only from the source it follows.

namespace channels {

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
