#pragma once
// A Comedi board that exists only in memory: the test device behind tests, benchmarks and the
// `comedi-fake` backend of the scenarios. Nothing reaches hardware. Its inputs read the volts a
// test sets, off by the board's own error that only its calibration corrects; it keeps what
// was written to its outputs, can be unplugged and plugged in again, and counts the calls that
// would be system calls on a real device.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "portio/Comedi.h"

namespace portio {

class FakeComedi : public ComediDriver {
 public:
  struct Board {
    std::string path = "/dev/comedi0";
    std::string boardName = "test board";
    std::string driverName = "in memory";
    int openError = 0;            // errno the open fails with (EACCES, ENODEV), 0 for none
    unsigned inputChannels = 16;  // 0: no analog input subdevice
    unsigned outputChannels = 2;  // 0: no analog output subdevice
    std::vector<ComediRange> inputRanges = {{-10, 10}, {-5, 5}, {0, 10}, {0, 5}};
    std::vector<ComediRange> outputRanges = {{-10, 10}, {0, 10}};
    std::uint32_t maxData = 65535;
    bool softCalibrated = false;  // calibrated by a file, not in hardware
    bool calibrationFile = true;  // a soft-calibrated board's file is there
    bool hardCalibration = true;  // the driver gives a polynomial for a board of the other kind
    double inputErrorVolts = 0;   // what the inputs read too high before calibration
    double outputErrorVolts = 0;  // what the outputs put out too low before calibration
  };
  struct Written {
    unsigned channel;
    double volts;  // as the output stands after the write
  };

  FakeComedi();
  explicit FakeComedi(Board board);

  Opened Open(const std::string& path) override;
  std::string ErrorText(int error) const override;
  double ToVolts(std::uint32_t sample, const ComediConversion& conversion) const override;
  std::uint32_t FromVolts(double volts, const ComediConversion& conversion) const override;

  // Gone: every opened device fails with ENODEV from now on, even once plugged in again, and
  // an open fails with ENOENT until then.
  void Unplug();
  void Plug() { present_ = true; }
  // What an output stands at, none before its first write.
  std::optional<double> OutputVolts(unsigned channel) const;

  Board board;
  std::array<double, 32> inputVolts{};  // the true voltage at each input
  int readError = 0;                    // while not 0, every read fails with it
  int writeError = 0;                   // while not 0, every write fails with it
  std::vector<Written> writes;          // every write that reached an output, in order
  long calls = 0;                       // opens, reads and writes: a real device's system calls
  long reads = 0;

 private:
  friend class FakeComediDevice;
  bool present_ = true;
  int generation_ = 0;  // opened devices of an earlier generation were unplugged
  std::array<std::optional<std::uint32_t>, 32> outputSamples_{};
  std::array<unsigned, 32> outputRanges_{};
};

}  // namespace portio
