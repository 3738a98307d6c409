#pragma once
// A card that is a Modbus I/O module, over TCP or a serial line: its inputs are where its map says (by
// default input registers 0..15 in millivolts, 0..10000 for 0..10 V), read in one request per
// sweep and table, and outputs 0 and 1 are where the map says (by default holding registers 0
// and 1 in millivolts). Volts become
// counts of the selected card type, so that everything above the card sees what a register card
// gives.
//
// A fault during the run stops nothing, as on a Comedi card: the inputs keep their last volts,
// the help line is told once, every later sweep connects again, and once the inputs read the
// outputs are written again. Everything runs on the caller's thread: a sweep makes at most one
// connect and one request per table, each bounded by the timeout, and stops at the first that
// fails; no output is written while the module is away, so a module that has gone holds its
// caller up by about one timeout. `tavlor` calls it from a BackgroundCard, off the tick.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/Card.h"
#include "acquisition/ModbusMap.h"
#include "portio/Modbus.h"

namespace acquisition {

struct ModbusUrl {
  std::optional<portio::ModbusEndpoint> endpoint;  // none when `error` says why
  std::string error;
};
// "tcp://HOST[:PORT][?unit=N&timeout=MS]": port 502, unit 1 and 100 ms unless given; an IPv6
// address goes in brackets.
ModbusUrl ParseModbusUrl(const std::string& text);

// The millivolts an output register gets: volts x 1000 rounded, within 0..65535.
std::uint16_t OutputMillivolts(double volts);

class ModbusCard : public Card {
 public:
  struct Opened {
    std::unique_ptr<ModbusCard> card;  // null when the module cannot serve
    std::string error;                 // what to tell the operator then
  };
  // Connects through `driver`, which must outlive the card, and reads the inputs once: a module
  // that cannot be read is refused before anything is written.
  static Opened Open(portio::ModbusDriver& driver, const portio::ModbusEndpoint& endpoint,
                     ModbusMap map = DefaultModbusMap());
  // A module away when the program wrote its way-out zeros gets one more try at them: 0 V
  // only, never another value it missed. Nothing is told: the program may be gone by then.
  ~ModbusCard() override;
  ModbusCard(const ModbusCard&) = delete;
  ModbusCard& operator=(const ModbusCard&) = delete;

  RawCounts Sweep(const CardProfile& profile) override;
  bool InputsRead() const override { return inputsRead_; }
  // Sends the output when it differs from what the module holds, and a repeat unless a sweep
  // came between: the tick's own repeat is left out, the exit's and the guards' writes go.
  void Write(int channel, double volts, const CardProfile& profile) override;
  // The module, its unit, the map and the last exchange in place of the register table.
  std::array<RegisterRow, 15> ShownRows(const CardProfile& profile) const override;

 private:
  ModbusCard(portio::ModbusDriver& driver, portio::ModbusEndpoint endpoint, ModbusMap map);

  struct Reading {
    int error = 0;
    const ModbusSpan* failed = nullptr;  // the request that failed
  };
  // One request per span of the map into volts_; on an error volts_ is left as it was.
  Reading ReadInputs(portio::ModbusLink& link);

  bool EnsureConnected();
  // What an output's registers take for `volts`; none for an output the module does not have.
  std::optional<OutputWords> Words(std::size_t channel, double volts) const;
  int Send(std::size_t channel, double volts);
  void Fault(const std::string& what, int error);
  void Recovered();
  void Tell(const std::string& text);
  std::string Reason(int error) const;
  std::string InputsText() const;
  std::string OutputsText() const;

  portio::ModbusDriver& driver_;
  portio::ModbusEndpoint endpoint_;
  ModbusMap map_;
  std::vector<ModbusSpan> spans_;  // the map's requests, one per table in use
  std::string unmappedNotice_;     // told at the first sweep: the channels the map leaves out
  std::string name_;               // host:port, as the operator is told
  std::unique_ptr<portio::ModbusLink> link_;  // null while the module has to be connected again
  std::array<double, core::kChannelCount> volts_{};     // the last volts read
  std::array<std::optional<double>, 2> outputs_{};      // the last volts asked for
  std::array<std::optional<OutputWords>, 2> sent_{};  // what the module holds, if known
  std::array<bool, 2> sweptSinceWrite_{};
  bool faulty_ = false;
  bool inputsRead_ = true;
  std::optional<double> lastExchangeMs_;  // how long the last read took
};

}  // namespace acquisition
