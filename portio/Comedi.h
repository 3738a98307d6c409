#pragma once
// The few Comedi calls the program makes, behind an interface of its own: the real one is a thin
// adapter over libcomedi (LibComedi), the other a device in memory for tests (FakeComedi).
// Error numbers are the library's: errno values, or its own from 0x1000 on.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace portio {

enum class ComediSubdevice { AnalogInput, AnalogOutput };
enum class ComediDirection { ToVolts, FromVolts };

struct ComediRange {
  double min = 0;
  double max = 0;
  bool volts = true;  // false for a current or unitless range
  bool operator==(const ComediRange&) const = default;
};

// sum of coefficients[i] * (x - origin)^i for i = 0..order, as the calibration files give it.
struct ComediPolynomial {
  std::array<double, 4> coefficients{};
  double origin = 0;
  unsigned order = 0;
};

inline double EvaluatePolynomial(const ComediPolynomial& polynomial, double x) {
  double sum = 0;
  double power = 1;
  for (unsigned i = 0; i <= polynomial.order && i < polynomial.coefficients.size(); ++i) {
    sum += polynomial.coefficients[i] * power;
    power *= x - polynomial.origin;
  }
  return sum;
}

// How the samples of one channel at one range become volts or the other way: the board's
// calibration when there is one, else the nominal range over 0..maxData.
struct ComediConversion {
  std::optional<ComediPolynomial> polynomial;
  ComediRange range;
  std::uint32_t maxData = 0;
};

struct ComediChannel {
  unsigned channel = 0;
  unsigned range = 0;
};

// One opened device (/dev/comediN). Queries answer from what the driver told at the open.
class ComediDevice {
 public:
  virtual ~ComediDevice() = default;
  virtual std::string BoardName() const = 0;
  virtual std::string DriverName() const = 0;
  // The first subdevice of the kind, or none.
  virtual std::optional<unsigned> Find(ComediSubdevice kind) const = 0;
  virtual unsigned Channels(unsigned subdevice) const = 0;
  virtual unsigned RangeCount(unsigned subdevice, unsigned channel) const = 0;
  virtual ComediRange Range(unsigned subdevice, unsigned channel, unsigned range) const = 0;
  virtual std::uint32_t MaxData(unsigned subdevice, unsigned channel) const = 0;
  // Whether the board leaves its calibration to software (a calibration file).
  virtual bool SoftCalibrated(unsigned subdevice) const = 0;
  // The polynomial of the board's calibration file, if it has one for this channel and range.
  virtual std::optional<ComediPolynomial> SoftCalibration(unsigned subdevice, ComediChannel channel,
                                                          ComediDirection direction) = 0;
  // The polynomial the driver itself gives for a board calibrated in hardware.
  virtual std::optional<ComediPolynomial> HardCalibration(unsigned subdevice, ComediChannel channel,
                                                          ComediDirection direction) = 0;
  // One sample of each channel, all in one instruction list (one system call); 0 or an error.
  virtual int Read(unsigned subdevice, std::span<const ComediChannel> channels,
                   std::span<std::uint32_t> samples) = 0;
  // One sample to an output channel; 0 or an error.
  virtual int Write(unsigned subdevice, ComediChannel channel, std::uint32_t sample) = 0;
};

class ComediDriver {
 public:
  struct Opened {
    std::unique_ptr<ComediDevice> device;  // null when the open failed
    int error = 0;
  };
  virtual ~ComediDriver() = default;
  virtual Opened Open(const std::string& path) = 0;
  virtual std::string ErrorText(int error) const = 0;
  // Out-of-range samples stay numbers (the range's ends), never NaN.
  virtual double ToVolts(std::uint32_t sample, const ComediConversion& conversion) const = 0;
  // Rounded and kept within 0..maxData.
  virtual std::uint32_t FromVolts(double volts, const ComediConversion& conversion) const = 0;
};

}  // namespace portio
