#pragma once
// A card driven by Comedi (PCI, PCIe and USB boards through /dev/comediN): the first analog
// input subdevice read as single samples in one instruction list per sweep, and the first
// analog output subdevice, channel 0 (and 1, set to 0 V at exit). Each channel takes the range
// that covers 0..10 V most narrowly; samples become volts by the board's calibration (its
// calibration file when it is calibrated in software), and volts become counts of the selected
// card type, so that everything above the card sees what a register card gives.
//
// A fault during the run stops nothing: the inputs keep their last volts, the help line is told
// once, every later sweep or write opens the device again, and once it answers the outputs
// are written again. It answers only once its inputs are read: a write that works is no
// recovery while the reads fail.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "acquisition/Card.h"
#include "portio/Comedi.h"

namespace acquisition {

// The index of the range that covers 0..10 V with the narrowest span (the finest steps), or
// none; ranges that are not in volts never count.
std::optional<unsigned> ChooseRange(std::span<const portio::ComediRange> ranges);

class ComediCard : public Card {
 public:
  struct Opened {
    std::unique_ptr<ComediCard> card;  // null when the device cannot serve
    std::string error;                 // what to tell the operator then
  };
  // Opens `path` through `driver`, which must outlive the card, and checks everything the
  // program needs of it before anything is written.
  static Opened Open(portio::ComediDriver& driver, const std::string& path);

  RawCounts Sweep(const CardProfile& profile) override;
  bool InputsRead() const override { return inputsRead_; }
  void Write(int channel, double volts, const CardProfile& profile) override;
  // Board, driver and device with the subdevices, ranges and calibration, in place of the
  // register table; the resolution and the voltage rows are the selected type's.
  std::array<RegisterRow, 15> ShownRows(const CardProfile& profile) const override;

 private:
  enum class Calibration { Soft, Hardware, Nominal };
  struct Channel {
    portio::ComediChannel channel;
    portio::ComediConversion conversion;
    Calibration calibration = Calibration::Nominal;
  };
  // What an open found; the device is null while it has to be opened again.
  struct Connection {
    std::unique_ptr<portio::ComediDevice> device;
    std::string board;
    std::string driver;
    unsigned inputSubdevice = 0;
    unsigned outputSubdevice = 0;
    unsigned inputChannels = 0;  // as many as the board has
    unsigned outputChannels = 0;
    std::vector<Channel> inputs;   // channels 0..15, as far as the board has them
    std::vector<Channel> outputs;  // channels 0 and 1, as far as the board has them
  };
  struct Connected {
    std::optional<Connection> connection;
    std::string error;
  };
  static Connected Connect(portio::ComediDriver& driver, const std::string& path);
  ComediCard(portio::ComediDriver& driver, std::string path, Connection connection);

  bool EnsureConnected();
  int WriteSample(std::size_t channel, double volts);
  // Tells the first fault of a run of them; the device is opened again at the next access.
  void Fault(const std::string& what, const std::string& reason);
  // After a fault, once the inputs read again: the outputs written again (but `written`, just
  // done), and the help line told.
  void Recovered(int written);
  void Tell(const std::string& text);

  portio::ComediDriver& driver_;
  std::string path_;
  Connection connection_;
  std::array<double, core::kChannelCount> volts_{};  // the last volts read, kept over a fault
  std::array<std::optional<double>, 2> outputs_{};   // the last volts asked for, per output
  bool faulty_ = false;                              // a fault was told and no recovery yet
  bool inputsRead_ = true;                           // the last sweep read the device
  std::vector<std::string> startNotices_;            // found at the open, told at the first sweep
};

}  // namespace acquisition
