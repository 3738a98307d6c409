/*
 * Simulates a board by turning set voltages into samples on reads and written samples back into
 * voltages on writes, with a fixed board error added on the way in and subtracted on the way out.
 * Opened devices keep a reference to the FakeComedi and look up its public board and error fields
 * at each call, so a test can change them while a device is open. That also means the FakeComedi
 * must outlive its devices. A generation number ties each device to the plug-in period it was
 * opened in.
 */
#include "portio/FakeComedi.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace portio {

namespace {

// Sample 0 gives the range's min and maxData its max; the product is formed in double, so it
// cannot overflow an integer.
double Nominal(std::uint32_t sample, const ComediRange& range, std::uint32_t maxData) {
  return range.min + (range.max - range.min) * sample / maxData;
}

std::uint32_t NominalSample(double volts, const ComediRange& range, std::uint32_t maxData) {
  const double sample = (volts - range.min) / (range.max - range.min) * maxData;
  // Written as a negation so that NaN, as from 0 V on a zero-width range, also ends at 0 before
  // the cast. On -10..10 V with maxData 65535, 0 V gives 32767.5 and rounds up to 32768.
  if (!(sample > 0)) return 0;
  return static_cast<std::uint32_t>(std::min<double>(std::floor(sample + 0.5), maxData));
}

// The straight line that undoes a board error of `errorVolts` on a range: volts = the sample's
// nominal volts - error, or its inverse.
ComediPolynomial Correction(const ComediRange& range, std::uint32_t maxData, double errorVolts,
                            ComediDirection direction) {
  // One line serves inputs and outputs. With an error of 0.5 V, a true 2 V is sampled as 2.5 V and
  // ToVolts takes the 0.5 off; asked to put out 2 V, FromVolts picks the sample for 2.5 V, which
  // the output delivers as 2 V, to within a sample step.
  const double voltsPerStep = (range.max - range.min) / maxData;
  ComediPolynomial polynomial;
  polynomial.order = 1;
  if (direction == ComediDirection::ToVolts)
    polynomial.coefficients = {range.min - errorVolts, voltsPerStep, 0, 0};
  else
    polynomial.coefficients = {(errorVolts - range.min) / voltsPerStep, 1 / voltsPerStep, 0, 0};
  return polynomial;
}

constexpr unsigned kInputs = 0;

}  // namespace

class FakeComediDevice : public ComediDevice {
 public:
  FakeComediDevice(FakeComedi& fake) : fake_(fake), generation_(fake.generation_) {}

  std::string BoardName() const override { return fake_.board.boardName; }
  std::string DriverName() const override { return fake_.board.driverName; }
  std::optional<unsigned> Find(ComediSubdevice kind) const override {
    const bool inputs = fake_.board.inputChannels > 0;
    if (kind == ComediSubdevice::AnalogInput) return inputs ? std::optional(kInputs) : std::nullopt;
    if (fake_.board.outputChannels == 0) return std::nullopt;
    // Subdevices are numbered without gaps: outputs are 1 behind the inputs, or 0 on a board that
    // has none.
    return inputs ? 1u : 0u;
  }
  unsigned Channels(unsigned subdevice) const override {
    return IsInputs(subdevice) ? fake_.board.inputChannels : fake_.board.outputChannels;
  }
  unsigned RangeCount(unsigned subdevice, unsigned) const override {
    return static_cast<unsigned>(Ranges(subdevice).size());
  }
  ComediRange Range(unsigned subdevice, unsigned, unsigned range) const override {
    const auto& ranges = Ranges(subdevice);
    // An unknown range answers with zero width and not in volts, as the real adapter does.
    return range < ranges.size() ? ranges[range] : ComediRange{0, 0, false};
  }
  std::uint32_t MaxData(unsigned, unsigned) const override { return fake_.board.maxData; }
  bool SoftCalibrated(unsigned) const override { return fake_.board.softCalibrated; }
  std::optional<ComediPolynomial> SoftCalibration(unsigned subdevice, ComediChannel channel,
                                                  ComediDirection direction) override {
    // softCalibrated decides which of the two calibration queries can answer, so at most one of
    // them gives a polynomial for a given board.
    if (!fake_.board.softCalibrated || !fake_.board.calibrationFile) return std::nullopt;
    return Calibration(subdevice, channel, direction);
  }
  std::optional<ComediPolynomial> HardCalibration(unsigned subdevice, ComediChannel channel,
                                                  ComediDirection direction) override {
    if (fake_.board.softCalibrated || !fake_.board.hardCalibration) return std::nullopt;
    return Calibration(subdevice, channel, direction);
  }

  int Read(unsigned subdevice, std::span<const ComediChannel> channels,
           std::span<std::uint32_t> samples) override {
    // Counted before any check, since a failing call would cost a system call too.
    ++fake_.calls;
    ++fake_.reads;
    if (int error = Failure(fake_.readError)) return error;
    if (!IsInputs(subdevice)) return EINVAL;
    for (std::size_t i = 0; i < channels.size() && i < samples.size(); ++i) {
      const ComediChannel& c = channels[i];
      // Samples of the channels before a bad one have already been stored when this returns.
      if (c.channel >= fake_.board.inputChannels) return EINVAL;
      // The error is added before the conversion, so a reading near the end of the range saturates
      // as a real converter would.
      samples[i] = NominalSample(fake_.inputVolts[c.channel] + fake_.board.inputErrorVolts,
                                 Range(subdevice, c.channel, c.range), fake_.board.maxData);
    }
    return 0;
  }

  int Write(unsigned subdevice, ComediChannel channel, std::uint32_t sample) override {
    ++fake_.calls;
    if (int error = Failure(fake_.writeError)) return error;
    if (IsInputs(subdevice) || channel.channel >= fake_.board.outputChannels ||
        sample > fake_.board.maxData)
      return EINVAL;
    // Sample and range are stored first because OutputVolts works from them.
    fake_.outputSamples_[channel.channel] = sample;
    fake_.outputRanges_[channel.channel] = channel.range;
    fake_.writes.push_back({channel.channel, *fake_.OutputVolts(channel.channel)});
    return 0;
  }

 private:
  bool IsInputs(unsigned subdevice) const {
    // Without input channels, subdevice 0 is the output one, so the number alone does not decide.
    return fake_.board.inputChannels > 0 && subdevice == kInputs;
  }
  const std::vector<ComediRange>& Ranges(unsigned subdevice) const {
    return IsInputs(subdevice) ? fake_.board.inputRanges : fake_.board.outputRanges;
  }
  ComediPolynomial Calibration(unsigned subdevice, ComediChannel channel,
                               ComediDirection direction) const {
    const double error =
        IsInputs(subdevice) ? fake_.board.inputErrorVolts : fake_.board.outputErrorVolts;
    return Correction(Range(subdevice, channel.channel, channel.range), fake_.board.maxData, error,
                      direction);
  }
  int Failure(int injected) const {
    // An unplugged device reports ENODEV even when a test has injected another error.
    if (generation_ != fake_.generation_) return ENODEV;
    return injected;
  }

  FakeComedi& fake_;
  int generation_;
};

FakeComedi::FakeComedi() : FakeComedi(Board{}) {}

FakeComedi::FakeComedi(Board board) : board(std::move(board)) {}

ComediDriver::Opened FakeComedi::Open(const std::string& path) {
  ++calls;
  // An absent board or another path gives ENOENT ahead of the board's own open error.
  if (!present_ || path != board.path) return {nullptr, ENOENT};
  if (board.openError != 0) return {nullptr, board.openError};
  return {std::make_unique<FakeComediDevice>(*this), 0};
}

std::string FakeComedi::ErrorText(int error) const { return std::strerror(error); }

double FakeComedi::ToVolts(std::uint32_t sample, const ComediConversion& conversion) const {
  if (conversion.polynomial) return EvaluatePolynomial(*conversion.polynomial, sample);
  return Nominal(sample, conversion.range, conversion.maxData);
}

std::uint32_t FakeComedi::FromVolts(double volts, const ComediConversion& conversion) const {
  if (!conversion.polynomial) return NominalSample(volts, conversion.range, conversion.maxData);
  // nearbyint rounds halves to even in the default rounding mode, whereas the nominal path rounds
  // them up: 32766.5 becomes 32766 here and 32767 there.
  const double sample = std::nearbyint(EvaluatePolynomial(*conversion.polynomial, volts));
  if (!(sample > 0)) return 0;
  return static_cast<std::uint32_t>(std::min<double>(sample, conversion.maxData));
}

void FakeComedi::Unplug() {
  present_ = false;
  // Plug() does not touch the generation, so devices opened before stay dead and the program has
  // to open the board again.
  ++generation_;
}

std::optional<double> FakeComedi::OutputVolts(unsigned channel) const {
  if (channel >= outputSamples_.size() || !outputSamples_[channel]) return std::nullopt;
  const unsigned range = outputRanges_[channel];
  if (range >= board.outputRanges.size()) return std::nullopt;
  // The error is taken off here, so a test sees the voltage at the terminal and not the one the
  // sample nominally stands for.
  return Nominal(*outputSamples_[channel], board.outputRanges[range], board.maxData) -
         board.outputErrorVolts;
}

}  // namespace portio
