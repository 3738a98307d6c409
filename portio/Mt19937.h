#pragma once
// The standard's mt19937 sequence, kept in 32-bit words: libstdc++'s engine keeps 64-bit ones and
// costs the vessel's noise, drawn at every conversion, half again as much. Each twist tempers
// its whole block at once, in a loop the compiler makes wide.

#include <array>
#include <cstdint>
#include <random>

namespace portio {

class Mt19937 {
 public:
  using result_type = std::uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 0xFFFFFFFF; }

  explicit Mt19937(result_type seed);

  result_type operator()() {
    if (next_ == kWords) Twist();
    return tempered_[next_++];
  }

 private:
  static constexpr std::uint32_t kWords = 624;
  static constexpr std::uint32_t kShift = 397;
  void Twist();

  std::array<result_type, kWords> state_;
  std::array<result_type, kWords> tempered_;  // the words of the block as handed out
  std::uint32_t next_ = kWords;
};

// It takes the place of std::mt19937 under the standard distributions.
static_assert(std::uniform_random_bit_generator<Mt19937>);

}  // namespace portio
