/*
 * Drives a board through Comedi and gives the program counts as a register card of the selected
 * type would. Connect opens the device and picks a range and a conversion for each channel; Sweep
 * reads volts and turns them into counts, and Write turns volts into samples. A failed exchange
 * goes to Fault, which drops the device, and the next Sweep or Write opens it again through
 * EnsureConnected. Recovered ends the fault once the inputs read again and the remembered outputs
 * are back on the board. The last volts and outputs are kept outside the connection, so they
 * outlive a reconnection.
 */
#include "acquisition/ComediCard.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/NumberText.h"

namespace acquisition {

namespace {

using portio::ComediChannel;
using portio::ComediDirection;
using portio::ComediRange;
using portio::ComediSubdevice;

// Ranges are listed in floating point; one a microvolt short of 0..10 V still covers it.
constexpr double kVoltTolerance = 1e-6;
constexpr double kTopVolts = 10.0;
constexpr std::size_t kOutputChannels = 2;

std::string RangeText(const ComediRange& range) {
  return core::NumberText(range.min) + ".." + core::NumberText(range.max) + " V";
}

// Used for the inputs a board lacks: with 15 inputs it gives "channel 15", with 8 "channels
// 8..15".
std::string ChannelsText(unsigned first, unsigned last) {
  return first == last ? "channel " + std::to_string(first)
                       : "channels " + std::to_string(first) + ".." + std::to_string(last);
}

// What the operator is told when the device does not open, by what the system said.
std::string OpenMessage(const std::string& path, int error, const std::string& reason) {
  // The first line must stay a full statement of the failure: a reconnection shows that line
  // alone, through FirstLine, and leaves out the advice below it.
  const std::string said = "The Comedi device " + path + " cannot be opened: " + reason + ".";
  if (error == EACCES || error == EPERM)
    return said +
           "\nIts device nodes belong to the group iocard. Add the user to it with\n"
           "  sudo usermod -aG iocard $USER\nand log in again.";
  if (error == ENOENT || error == ENODEV || error == ENXIO)
    return said +
           "\nLoad the board's driver (sudo modprobe DRIVER; an ISA board also needs\n"
           "  sudo comedi_config " +
           path + " DRIVER IOBASE)\nor name its device with --card comedi:/dev/comediN.";
  return said;
}

// Without a line break find returns npos and the whole text is kept.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

// Picks the narrowest range that covers 0..10 V, as it spreads the converter's steps over the
// fewest volts. Of -10..10, 0..10 and 0..5 V, the last is skipped and 0..10 wins with a span of 10
// against 20. Equal spans keep the one listed first; null means that none covers it.
std::optional<unsigned> ChooseRange(std::span<const ComediRange> ranges) {
  std::optional<unsigned> best;
  for (unsigned i = 0; i < ranges.size(); ++i) {
    const ComediRange& range = ranges[i];
    if (!range.volts || range.min > kVoltTolerance || range.max < kTopVolts - kVoltTolerance)
      continue;
    if (!best || range.max - range.min < ranges[*best].max - ranges[*best].min) best = i;
  }
  return best;
}

// Works on locals alone and hands back either a complete connection or an error. A failed attempt
// to reconnect therefore leaves the card's present connection_ as it was, with its channel lists
// still usable.
ComediCard::Connected ComediCard::Connect(portio::ComediDriver& driver, const std::string& path) {
  portio::ComediDriver::Opened opened = driver.Open(path);
  if (!opened.device)
    return {std::nullopt, OpenMessage(path, opened.error, driver.ErrorText(opened.error))};
  portio::ComediDevice& device = *opened.device;
  Connection c;
  c.board = device.BoardName();
  c.driver = device.DriverName();
  const std::string named =
      "The Comedi device " + path + " (board " + c.board + ", driver " + c.driver + ")";

  const std::optional<unsigned> inputs = device.Find(ComediSubdevice::AnalogInput);
  // A subdevice without channels counts as none, so a connection that succeeds has at least one
  // input and one output.
  if (!inputs || device.Channels(*inputs) == 0)
    return {std::nullopt, named + " has no analog input subdevice; Tavlor needs one."};
  const std::optional<unsigned> outputs = device.Find(ComediSubdevice::AnalogOutput);
  if (!outputs || device.Channels(*outputs) == 0)
    return {std::nullopt, named + " has no analog output subdevice; Tavlor needs one."};
  c.inputSubdevice = *inputs;
  c.outputSubdevice = *outputs;
  c.inputChannels = device.Channels(*inputs);
  c.outputChannels = device.Channels(*outputs);

  // Each channel its range and its conversion: the board's calibration where it has one.
  auto channel = [&](unsigned subdevice, unsigned number,
                     ComediDirection direction) -> std::optional<Channel> {
    std::vector<ComediRange> ranges;
    for (unsigned r = 0; r < device.RangeCount(subdevice, number); ++r)
      ranges.push_back(device.Range(subdevice, number, r));
    const std::optional<unsigned> range = ChooseRange(ranges);
    if (!range) return std::nullopt;
    Channel chosen{{number, *range},
                   {std::nullopt, ranges[*range], device.MaxData(subdevice, number)}};
    // Depends on the range chosen above, which is part of the channel passed along. Without a
    // polynomial the conversion has only the range and the highest sample to go by.
    chosen.conversion.polynomial =
        device.SoftCalibrated(subdevice)
            ? device.SoftCalibration(subdevice, chosen.channel, direction)
            : device.HardCalibration(subdevice, chosen.channel, direction);
    // Follows what was found, not what the board supports: a soft-calibrated board that gave no
    // polynomial is Nominal, and the constructor warns of that.
    chosen.calibration = !chosen.conversion.polynomial      ? Calibration::Nominal
                         : device.SoftCalibrated(subdevice) ? Calibration::Soft
                                                            : Calibration::Hardware;
    return chosen;
  };
  // Lists the ranges the channel does have, so that the operator can see why the board was
  // refused.
  auto noRange = [&](unsigned subdevice, unsigned number, const char* side) {
    std::string offered;
    for (unsigned r = 0; r < device.RangeCount(subdevice, number); ++r)
      offered += (r == 0 ? "" : ", ") + RangeText(device.Range(subdevice, number, r));
    return named + " offers no analog " + side + " range that covers 0..10 V on channel " +
           std::to_string(number) + " (it has " + (offered.empty() ? "none" : offered) + ").";
  };
  // A board with 32 inputs gives the first 16, one with 8 gives 8. A single channel without a
  // fitting range refuses the whole board.
  for (unsigned number = 0; number < std::min<unsigned>(c.inputChannels, core::kChannelCount);
       ++number) {
    std::optional<Channel> input = channel(c.inputSubdevice, number, ComediDirection::ToVolts);
    if (!input) return {std::nullopt, noRange(c.inputSubdevice, number, "input")};
    c.inputs.push_back(*input);
  }
  for (unsigned number = 0; number < std::min<unsigned>(c.outputChannels, kOutputChannels);
       ++number) {
    std::optional<Channel> output = channel(c.outputSubdevice, number, ComediDirection::FromVolts);
    if (!output) return {std::nullopt, noRange(c.outputSubdevice, number, "output")};
    c.outputs.push_back(*output);
  }
  // Moved last, because the lambdas above ask the device through `device` until the channels are
  // done.
  c.device = std::move(opened.device);
  return {std::move(c), {}};
}

ComediCard::Opened ComediCard::Open(portio::ComediDriver& driver, const std::string& path) {
  Connected connected = Connect(driver, path);
  if (!connected.connection) return {nullptr, connected.error};
  return {
      std::unique_ptr<ComediCard>(new ComediCard(driver, path, std::move(*connected.connection))),
      {}};
}

// The notices are stored, not told: nobody can have connected to onNotice while the card is still
// being built. The first Sweep that finds a listener tells them.
ComediCard::ComediCard(portio::ComediDriver& driver, std::string path, Connection connection)
    : driver_(driver), path_(std::move(path)), connection_(std::move(connection)) {
  const unsigned read = static_cast<unsigned>(connection_.inputs.size());
  if (read < core::kChannelCount)
    startNotices_.push_back("Card " + path_ + " has " + std::to_string(read) + " analog inputs: " +
                            ChannelsText(read, core::kChannelCount - 1) + " read 0.");
  auto uncalibrated = [this](const std::vector<Channel>& channels, unsigned subdevice) {
    // Nominal channels are worth a notice only on a soft-calibrated board, where a calibration
    // file could mend them.
    return connection_.device->SoftCalibrated(subdevice) &&
           std::any_of(channels.begin(), channels.end(),
                       [](const Channel& c) { return c.calibration == Calibration::Nominal; });
  };
  if (uncalibrated(connection_.inputs, connection_.inputSubdevice) ||
      uncalibrated(connection_.outputs, connection_.outputSubdevice))
    startNotices_.push_back("Card " + path_ +
                            " has no calibration file: its nominal ranges are used (run "
                            "comedi_soft_calibrate once).");
}

void ComediCard::Tell(const std::string& text) { onNotice(text); }

// Both Sweep and Write come through here before they touch the device. An empty device means that
// a Fault dropped it, and each call then makes one attempt to open it.
bool ComediCard::EnsureConnected() {
  if (connection_.device) return true;
  Connected again = Connect(driver_, path_);
  if (!again.connection) {
    Fault("opening it again", FirstLine(again.error));
    return false;
  }
  // Replaced as a whole: ranges and conversions are chosen anew with the device, since the old
  // ones belong to the opening that failed.
  connection_ = std::move(*again.connection);
  return true;
}

// Drops the device on every fault, so that the next exchange starts from a fresh opening, but
// tells only the first until Recovered clears faulty_. The channel lists in connection_ stay:
// Sweep and ShownRows still use them without a device.
void ComediCard::Fault(const std::string& what, const std::string& reason) {
  connection_.device.reset();
  if (faulty_) return;
  faulty_ = true;
  Tell("Card " + path_ + ": " + what + " failed (" + reason + "); tried again every tick.");
}

// `written` is the output that the caller has just set, or -1 after a sweep; it is not sent twice.
// An output that was never written has no value and is left alone.
void ComediCard::Recovered(int written) {
  // A write that succeeds does not end a fault while the inputs are unread. After a failed read,
  // Write may reopen the board and set its output, but the fault stands until a sweep has read.
  if (!faulty_ || !inputsRead_) return;
  for (std::size_t channel = 0; channel < connection_.outputs.size(); ++channel) {
    if (static_cast<int>(channel) == written || !outputs_[channel]) continue;
    // Still faulty here, so that a write that fails again is not told again.
    if (int error = WriteSample(channel, *outputs_[channel])) {
      Fault("writing the output", driver_.ErrorText(error));
      return;
    }
  }
  faulty_ = false;
  Tell("Card " + path_ + " answers again; its output is written again.");
}

RawCounts ComediCard::Sweep(const CardProfile& profile) {
  // Waits for a listener, so the notices are not lost on an early sweep. They are joined into one
  // text and cleared before telling, so they go out once.
  if (!startNotices_.empty() && onNotice) {
    std::string text;
    for (const std::string& notice : startNotices_) text += (text.empty() ? "" : "\n") + notice;
    startNotices_.clear();
    Tell(text);
  }
  // Cleared first, so that a failed opening and a failed read both leave the inputs marked as
  // unread.
  inputsRead_ = false;
  if (EnsureConnected()) {
    std::vector<ComediChannel> channels;
    for (const Channel& input : connection_.inputs) channels.push_back(input.channel);
    std::vector<std::uint32_t> samples(channels.size());
    if (int error = connection_.device->Read(connection_.inputSubdevice, channels, samples)) {
      Fault("reading the inputs", driver_.ErrorText(error));
    } else {
      for (std::size_t i = 0; i < samples.size(); ++i)
        volts_[i] = driver_.ToVolts(samples[i], connection_.inputs[i].conversion);
      // Set before Recovered, which returns at once while it is false.
      inputsRead_ = true;
      Recovered(-1);
    }
  }
  // Worked out from the kept volts even when nothing was read, so old readings follow a change of
  // type: 5 V is 2048 counts at 12 bits and 8192 at 14. Channels beyond the board's inputs stay 0.
  RawCounts counts{};
  for (std::size_t i = 0; i < connection_.inputs.size() && i < counts.size(); ++i)
    counts[i] = CountsOfVolts(volts_[i], profile.numbers);
  return counts;
}

// Returns 0 or the driver's error number. The device must be open and `channel` within
// connection_.outputs; both callers see to that.
int ComediCard::WriteSample(std::size_t channel, double volts) {
  const Channel& output = connection_.outputs[channel];
  return connection_.device->Write(connection_.outputSubdevice, output.channel,
                                   driver_.FromVolts(volts, output.conversion));
}

void ComediCard::Write(int channel, double volts, const CardProfile&) {
  if (channel < 0 || channel >= static_cast<int>(outputs_.size())) return;
  // Remembered before the device is tried: if this write cannot be sent, Recovered sends the value
  // once the board answers. The card type plays no part, as the sample follows from the output's
  // own range and conversion.
  outputs_[static_cast<std::size_t>(channel)] = volts;
  if (!EnsureConnected()) return;
  // A board with one output has no channel 1 to zero.
  if (static_cast<std::size_t>(channel) >= connection_.outputs.size()) return;
  if (int error = WriteSample(static_cast<std::size_t>(channel), volts)) {
    Fault("writing the output", driver_.ErrorText(error));
    return;
  }
  Recovered(channel);
}

std::array<RegisterRow, 15> ComediCard::ShownRows(const CardProfile& profile) const {
  auto n = [](unsigned value) { return std::to_string(value); };
  auto calibration = [](const std::vector<Channel>& channels) -> std::string {
    // Each channel has its own range and calibration, but the window has one row per side, so
    // channel 0 stands for all.
    if (channels.empty()) return "";
    switch (channels.front().calibration) {
      case Calibration::Soft:
        return "calibration file";
      case Calibration::Hardware:
        return "driver";
      case Calibration::Nominal:
        break;
    }
    return "none (nominal)";
  };
  auto range = [](const std::vector<Channel>& channels) {
    return channels.empty() ? std::string() : RangeText(channels.front().conversion.range);
  };
  // Needs no open device: board, driver and channels were copied when it connected, so the rows
  // still show during a fault.
  const Connection& c = connection_;
  const unsigned read = static_cast<unsigned>(c.inputs.size());
  return {{
      {"Board", c.board},
      {"Driver", c.driver},
      {"Device", path_},
      {"Resolution", std::to_string(profile.resolution)},
      {"AD_Subdevice", n(c.inputSubdevice)},
      {"AD_Range", range(c.inputs)},
      {"AD_Calibration", calibration(c.inputs)},
      {"AD_Channels_Read", read == 0 ? "none" : "0.." + n(read - 1)},
      {"DA_Subdevice", n(c.outputSubdevice)},
      {"DA_Range", range(c.outputs)},
      {"DA_Calibration", calibration(c.outputs)},
      {"Number_Of_ADChannels", n(c.inputChannels)},
      {"Number_Of_DAChannels", n(c.outputChannels)},
      {"Max I/O Voltage", profile.maxIoVoltage},
      {"AD/DA Voltage accuracy", profile.adDaVoltageAccuracy},
  }};
}

}  // namespace acquisition
