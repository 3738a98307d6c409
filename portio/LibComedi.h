#pragma once
// The Comedi interface over libcomedi: the only code that calls the library. Out-of-range
// samples convert to the range's ends (numbers, not NaN), and the library prints nothing: every
// fault reaches the operator through the program's own messages.

#include "portio/Comedi.h"

namespace portio {

class LibComedi : public ComediDriver {
 public:
  LibComedi();
  Opened Open(const std::string& path) override;
  std::string ErrorText(int error) const override;
  double ToVolts(std::uint32_t sample, const ComediConversion& conversion) const override;
  std::uint32_t FromVolts(double volts, const ComediConversion& conversion) const override;
};

}  // namespace portio
