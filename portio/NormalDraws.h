#pragma once
// Standard normal values, the very ones std::normal_distribution<double> draws from mt19937 with
// the same seed (libstdc++'s polar method), made a block at a time: the block's pairs are found
// first and their logarithms taken after, so that these overlap.

#include <array>
#include <cstddef>
#include <cstdint>

#include "portio/Mt19937.h"

namespace portio {

class NormalDraws {
 public:
  explicit NormalDraws(std::uint32_t seed) : random_(seed) {}

  double Next() {
    if (next_ == values_.size()) DrawBlock();
    return values_[next_++];
  }

 private:
  static constexpr std::size_t kPairs = 32;
  double Unit();
  void DrawBlock();

  Mt19937 random_;
  std::array<double, 2 * kPairs> values_;
  std::size_t next_ = values_.size();
};

}  // namespace portio
