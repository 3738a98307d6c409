#include "portio/NormalDraws.h"

#include <cmath>

namespace portio {

// std::generate_canonical<double, 53>: two words, the first the low one.
inline double NormalDraws::Unit() {
  double sum = random_();
  sum += random_() * 4294967296.0;
  const double unit = sum / 18446744073709551616.0;
  return unit < 1 ? unit : std::nextafter(1.0, 0.0);
}

void NormalDraws::DrawBlock() {
  // Every candidate is written at the next free place, which moves on only past one inside the
  // unit circle: the pairs the rejection loop would keep, in its order, without its branch.
  std::array<double, kPairs> xs, ys, radii;  // radius squared, in (0, 1]
  for (std::size_t found = 0; found < kPairs;) {
    const double x = 2.0 * Unit() - 1.0;
    const double y = 2.0 * Unit() - 1.0;
    const double r2 = x * x + y * y;
    xs[found] = x;
    ys[found] = y;
    radii[found] = r2;
    found += r2 <= 1.0 && r2 != 0.0;
  }
  // The distribution hands out y's value first and keeps x's for the next draw; it scales both
  // by its deviation 1 and mean 0, which turns a -0 into 0.
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    const double mult = std::sqrt(-2 * std::log(radii[pair]) / radii[pair]);
    values_[2 * pair] = ys[pair] * mult * 1.0 + 0.0;
    values_[2 * pair + 1] = xs[pair] * mult * 1.0 + 0.0;
  }
  next_ = 0;
}

}  // namespace portio
