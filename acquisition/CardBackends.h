#pragma once
// The card backends, one table for `tavlor` and `tavlor-script`: a name, what may follow it
// after a colon, the help text, and how to open it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "acquisition/Card.h"
#include "portio/Comedi.h"
#include "portio/FakeComedi.h"
#include "portio/Modbus.h"
#include "portio/PortIo.h"
#include "portio/SimulatedCard.h"

namespace acquisition {

enum class CardKind { Simulated, Ports, Comedi, Modbus };

struct CardRequest {
  std::string argument;               // after "name:", or the row's default
  std::string programPath;            // named in the port card's capability advice
  std::function<std::int64_t()> now;  // the simulated card's time, microseconds
  std::string modbusMap;              // a Modbus module's register map file; empty: the default
};

// An opened card: the ports of a register card, or a card of its own with what it runs on.
struct OpenedCard {
  std::unique_ptr<portio::PortIo> ports;
  std::unique_ptr<portio::ComediDriver> driver;  // before `card`, which uses it, so after it goes
  std::unique_ptr<portio::ModbusDriver> modbus;  // the same for a Modbus module
  std::unique_ptr<Card> card;
  portio::SimulatedCard* simulated = nullptr;  // among `ports`: a plant to attach, counts to fix
  portio::FakeComedi* testDevice = nullptr;    // the test device behind `card`, to steer
  std::string error;                           // why nothing could be opened

  CardHandle Handle() const { return card ? CardHandle(*card) : CardHandle(*ports); }
};

struct CardBackend {
  std::string_view name;
  CardKind kind;
  std::string_view argument;         // shown after "name:" in the help; empty: it takes none
  std::string_view defaultArgument;  // what it opens when none is given
  std::string_view help;
  bool testDevice;       // for the scenarios; left out of the help
  bool ioModule;         // a module on the network rather than a card in the machine
  bool needsCapability;  // opened while the process still holds one
  // Empty when the argument is one it takes, else why not.
  std::string (*check)(const std::string& argument);
  OpenedCard (*open)(const CardRequest& request);
};

std::span<const CardBackend> CardBackends();

struct CardChoice {
  const CardBackend* backend = nullptr;  // null when `error` says why
  std::string argument;
  std::string error;
  std::string modbusMap;  // --modbus-map FILE, for a Modbus module only
};
// "name" or "name:argument".
CardChoice ChooseCard(const std::string& text);
// The simulated card of a type, as the default backend opens it.
CardChoice SimulatedCardChoice(const std::string& type);
// The backends that are no test device, one clause each, for --help.
std::string CardBackendHelp();

}  // namespace acquisition
