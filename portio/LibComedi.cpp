/*
 * Maps the device and driver interfaces onto comedilib calls, turning the library's negative or
 * null results into empty optionals, zero counts or error numbers. LibComedi sets the library's
 * global behaviour when constructed and opens devices; each device owns its handle and, once asked
 * for, the parsed calibration file. Sample conversion sits in the driver and needs no open device,
 * only the polynomial or nominal range that the caller gathered from one. The reference mode and
 * the calibration are looked up on first use and kept until the device goes.
 */
#include "portio/LibComedi.h"

#include <comedilib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace portio {

namespace {

// Time for the input multiplexer to settle after a channel change, below the kernel's limit
// for one wait instruction (100 us).
constexpr lsampl_t kSettleNanoseconds = 20000;

comedi_polynomial_t ToLibrary(const ComediPolynomial& polynomial) {
  comedi_polynomial_t converted{};
  // All the coefficients go over, including those above the order; the order says how many of them
  // count.
  for (std::size_t i = 0; i < polynomial.coefficients.size(); ++i)
    converted.coefficients[i] = polynomial.coefficients[i];
  converted.expansion_origin = polynomial.origin;
  converted.order = polynomial.order;
  return converted;
}

ComediPolynomial FromLibrary(const comedi_polynomial_t& polynomial) {
  ComediPolynomial converted;
  for (std::size_t i = 0; i < converted.coefficients.size(); ++i)
    converted.coefficients[i] = polynomial.coefficients[i];
  converted.origin = polynomial.expansion_origin;
  converted.order = polynomial.order;
  return converted;
}

comedi_conversion_direction ToLibrary(ComediDirection direction) {
  return direction == ComediDirection::ToVolts ? COMEDI_TO_PHYSICAL : COMEDI_FROM_PHYSICAL;
}

class LibComediDevice : public ComediDevice {
 public:
  // Takes ownership of the handle, which the destructor closes; a copy would close it twice, hence
  // the deleted copies.
  explicit LibComediDevice(comedi_t* device) : device_(device) {}
  ~LibComediDevice() override {
    if (calibration_) comedi_cleanup_calibration(calibration_);
    comedi_close(device_);
  }
  LibComediDevice(const LibComediDevice&) = delete;
  LibComediDevice& operator=(const LibComediDevice&) = delete;

  std::string BoardName() const override { return Text(comedi_get_board_name(device_)); }
  std::string DriverName() const override { return Text(comedi_get_driver_name(device_)); }

  std::optional<unsigned> Find(ComediSubdevice kind) const override {
    const int type = kind == ComediSubdevice::AnalogInput ? COMEDI_SUBD_AI : COMEDI_SUBD_AO;
    const int found = comedi_find_subdevice_by_type(device_, type, 0);
    // The search starts at subdevice 0, and a negative result means there is none of this type.
    return found < 0 ? std::nullopt : std::optional(static_cast<unsigned>(found));
  }
  unsigned Channels(unsigned subdevice) const override {
    return Count(comedi_get_n_channels(device_, subdevice));
  }
  unsigned RangeCount(unsigned subdevice, unsigned channel) const override {
    return Count(comedi_get_n_ranges(device_, subdevice, channel));
  }
  ComediRange Range(unsigned subdevice, unsigned channel, unsigned range) const override {
    const comedi_range* found = comedi_get_range(device_, subdevice, channel, range);
    if (!found) return {0, 0, false};
    return {found->min, found->max, found->unit == UNIT_volt};
  }
  std::uint32_t MaxData(unsigned subdevice, unsigned channel) const override {
    return comedi_get_maxdata(device_, subdevice, channel);
  }
  bool SoftCalibrated(unsigned subdevice) const override {
    const int flags = comedi_get_subdevice_flags(device_, subdevice);
    // A failed query returns -1, which has all its bits set, so without the sign test it would
    // pass for soft-calibrated.
    return flags >= 0 && (flags & SDF_SOFT_CALIBRATED) != 0;
  }
  std::optional<ComediPolynomial> SoftCalibration(unsigned subdevice, ComediChannel channel,
                                                  ComediDirection direction) override {
    const comedi_calibration_t* calibration = Calibration();
    comedi_polynomial_t polynomial{};
    // The null test comes first so that the converter is not called without a calibration; a
    // nonzero result means it has none for this channel, range and direction.
    if (!calibration ||
        comedi_get_softcal_converter(subdevice, channel.channel, channel.range,
                                     ToLibrary(direction), calibration, &polynomial) != 0)
      return std::nullopt;
    return FromLibrary(polynomial);
  }
  std::optional<ComediPolynomial> HardCalibration(unsigned subdevice, ComediChannel channel,
                                                  ComediDirection direction) override {
    comedi_polynomial_t polynomial{};
    // The device itself is asked, so no calibration file is read here.
    if (comedi_get_hardcal_converter(device_, subdevice, channel.channel, channel.range,
                                     ToLibrary(direction), &polynomial) != 0)
      return std::nullopt;
    return FromLibrary(polynomial);
  }

  int Read(unsigned subdevice, std::span<const ComediChannel> channels,
           std::span<std::uint32_t> samples) override {
    // Per channel: select it (a read of no samples), let it settle, read one sample.
    std::vector<comedi_insn> list(channels.size() * 3);
    // Sized once and not grown, because the instructions keep pointers into it. The caller's
    // samples stay untouched unless the whole list succeeds.
    std::vector<lsampl_t> data(channels.size());
    // All the wait instructions share this one value, so it has to live until the list has run.
    lsampl_t settle = kSettleNanoseconds;
    const unsigned reference = Reference(subdevice);
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const unsigned chanspec = CR_PACK(channels[i].channel, channels[i].range, reference);
      // Two channels make six instructions: 0 to 2 for the first, 3 to 5 for the second. The
      // channel select and the real read share a buffer slot, which the select leaves alone as it
      // asks for 0 samples.
      list[3 * i] = {INSN_READ, 0, &data[i], subdevice, chanspec, {}};
      list[3 * i + 1] = {INSN_WAIT, 1, &settle, 0, 0, {}};
      list[3 * i + 2] = {INSN_READ, 1, &data[i], subdevice, chanspec, {}};
    }
    comedi_insnlist instructions{static_cast<unsigned>(list.size()), list.data()};
    const int done = comedi_do_insnlist(device_, &instructions);
    // The library returns how many instructions were carried out. For two channels anything but 6
    // is a failure: a negative result has an error number to fetch, while a list cut short may
    // have none and becomes EIO.
    if (done != static_cast<int>(list.size())) return done < 0 ? LastError() : EIO;
    // A shorter samples span gets as many values as fit, though all the channels were read.
    for (std::size_t i = 0; i < channels.size() && i < samples.size(); ++i) samples[i] = data[i];
    return 0;
  }

  int Write(unsigned subdevice, ComediChannel channel, std::uint32_t sample) override {
    // Success is a positive count, not 0, so the test is for a negative result.
    if (comedi_data_write(device_, subdevice, channel.channel, channel.range, Reference(subdevice),
                          sample) < 0)
      return LastError();
    return 0;
  }

 private:
  static std::string Text(const char* text) { return text ? text : ""; }
  // A failed query counts as 0, so a loop over channels or ranges simply does not run.
  static unsigned Count(int count) { return count < 0 ? 0u : static_cast<unsigned>(count); }
  static int LastError() {
    const int error = comedi_errno();
    // 0 would tell the caller that the call worked, so a failure without a number becomes EIO.
    return error != 0 ? error : EIO;
  }
  // Ground where the subdevice offers it, else what it offers; asked once, since asking the
  // flags costs a system call.
  unsigned Reference(unsigned subdevice) {
    if (auto known = references_.find(subdevice); known != references_.end()) return known->second;
    const int flags = comedi_get_subdevice_flags(device_, subdevice);
    unsigned reference = AREF_GROUND;
    // The order of preference is ground, common, differential. If the flags cannot be read or name
    // none of these, ground is used, and that answer is kept as well.
    if (flags >= 0 && !(flags & SDF_GROUND))
      reference = (flags & SDF_COMMON) ? AREF_COMMON : (flags & SDF_DIFF) ? AREF_DIFF : AREF_GROUND;
    references_[subdevice] = reference;
    return reference;
  }
  // The board's calibration file, read once; none when it has none.
  const comedi_calibration_t* Calibration() {
    // A flag of its own is needed because null is a valid outcome: a missing or unreadable file is
    // not tried again for each channel and range.
    if (calibrationRead_) return calibration_;
    calibrationRead_ = true;
    if (char* path = comedi_get_default_calibration_path(device_)) {
      calibration_ = comedi_parse_calibration_file(path);
      // The library allocates the path with malloc and leaves it to the caller to free.
      std::free(path);
    }
    return calibration_;
  }

  comedi_t* device_;
  std::map<unsigned, unsigned> references_;
  comedi_calibration_t* calibration_ = nullptr;
  bool calibrationRead_ = false;
};

}  // namespace

LibComedi::LibComedi() {
  // Both settings belong to the whole process, not to this object: the library prints no messages
  // of its own, and samples at the ends of a range convert to numbers instead of NaN.
  comedi_loglevel(0);
  comedi_set_global_oor_behavior(COMEDI_OOR_NUMBER);
}

ComediDriver::Opened LibComedi::Open(const std::string& path) {
  // Only a device node is opened (read and write, as the library does), never a plain file.
  struct stat node {};
  // A path that stat cannot find goes on to comedi_open, so the error reported is the library's.
  if (::stat(path.c_str(), &node) == 0 && !S_ISCHR(node.st_mode)) return {nullptr, ENODEV};
  comedi_t* device = comedi_open(path.c_str());
  if (!device) {
    const int error = comedi_errno();
    // An error of 0 beside a null device would look like success, so ENODEV stands in.
    return {nullptr, error != 0 ? error : ENODEV};
  }
  return {std::make_unique<LibComediDevice>(device), 0};
}

std::string LibComedi::ErrorText(int error) const {
  const char* text = comedi_strerror(error);
  return text ? text : "error " + std::to_string(error);
}

double LibComedi::ToVolts(std::uint32_t sample, const ComediConversion& conversion) const {
  if (conversion.polynomial) {
    const comedi_polynomial_t polynomial = ToLibrary(*conversion.polynomial);
    return comedi_to_physical(sample, &polynomial);
  }
  // The unit is set to volts whatever conversion.range.volts says; the scaling uses min and max.
  comedi_range range{conversion.range.min, conversion.range.max, UNIT_volt};
  return comedi_to_phys(sample, &range, conversion.maxData);
}

std::uint32_t LibComedi::FromVolts(double volts, const ComediConversion& conversion) const {
  if (conversion.polynomial) {
    // The library checks no range: a value outside 0..maxData is settled here first.
    const double value = EvaluatePolynomial(*conversion.polynomial, volts);
    // NaN fails this comparison too and gives 0. With maxData 65535, -3.2 gives 0 and 65540 gives
    // 65535; without these two tests a negative value would be converted to an unsigned sample.
    if (!(value > 0)) return 0;
    if (value >= conversion.maxData) return conversion.maxData;
    const comedi_polynomial_t polynomial = ToLibrary(*conversion.polynomial);
    // The library evaluates the polynomial again and does the rounding; min keeps the result at or
    // below maxData.
    return std::min(comedi_from_physical(volts, &polynomial), conversion.maxData);
  }
  comedi_range range{conversion.range.min, conversion.range.max, UNIT_volt};
  return comedi_from_phys(volts, &range, conversion.maxData);
}

}  // namespace portio
