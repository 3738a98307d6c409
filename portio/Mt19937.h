#pragma once
// The standard's mt19937 sequence, kept in 32-bit words: libstdc++'s engine keeps 64-bit ones and
// costs the vessel's noise, drawn at every conversion, half again as much.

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
    result_type y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680;
    y ^= (y << 15) & 0xEFC60000;
    return y ^ (y >> 18);
  }

 private:
  static constexpr std::uint32_t kWords = 624;
  static constexpr std::uint32_t kShift = 397;
  void Twist();

  std::array<result_type, kWords> state_;
  std::uint32_t next_ = kWords;
};

// It takes the place of std::mt19937 under the standard distributions.
static_assert(std::uniform_random_bit_generator<Mt19937>);

}  // namespace portio
