#include "portio/Mt19937.h"

namespace portio {

Mt19937::Mt19937(result_type seed) {
  state_[0] = seed;
  for (std::uint32_t i = 1; i < kWords; ++i)
    state_[i] = 1812433253 * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
}

namespace {

// The next word from the top bit of one, the low bits of the next and the one kShift on.
std::uint32_t Mixed(std::uint32_t word, std::uint32_t next, std::uint32_t shifted) {
  const std::uint32_t y = (word & 0x80000000) | (next & 0x7FFFFFFF);
  return shifted ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DF : 0);
}

std::uint32_t Tempered(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680;
  y ^= (y << 15) & 0xEFC60000;
  return y ^ (y >> 18);
}

}  // namespace

void Mt19937::Twist() {
  std::uint32_t i = 0;
  // Split where the word kShift on wraps round, so that neither loop takes a remainder.
  for (; i < kWords - kShift; ++i) state_[i] = Mixed(state_[i], state_[i + 1], state_[i + kShift]);
  for (; i < kWords - 1; ++i)
    state_[i] = Mixed(state_[i], state_[i + 1], state_[i + kShift - kWords]);
  state_[kWords - 1] = Mixed(state_[kWords - 1], state_[0], state_[kShift - 1]);
  for (std::uint32_t k = 0; k < kWords; ++k) tempered_[k] = Tempered(state_[k]);
  next_ = 0;
}

}  // namespace portio
