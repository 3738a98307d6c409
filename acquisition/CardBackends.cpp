/*
 * Turns the text of a --card option into a backend and opens it. ChooseCard splits the text, finds
 * the row in kBackends and runs the row's check; the row's open function then builds an OpenedCard
 * from a CardRequest. Failures travel as text in the `error` fields: a refused choice has no
 * backend, and an opener passes on the reason it was given. The usage and help texts are built
 * from the same table, so a new row appears in them by itself.
 */
#include "acquisition/CardBackends.h"

#include <vector>

#include "acquisition/ComediCard.h"
#include "acquisition/ModbusCard.h"
#include "portio/DirectPortIo.h"
#include "portio/LibComedi.h"
#include "portio/LibModbus.h"

namespace acquisition {

namespace {

// "S8, 12, S12 or S14"
std::string KnownTypes() {
  std::string text;
  for (std::size_t i = 0; i < kCardTypes.size(); ++i)
    text += (i == 0 ? "" : i + 1 == kCardTypes.size() ? " or " : ", ") + std::string(kCardTypes[i]);
  return text;
}

std::string CheckSimulatedType(const std::string& type) {
  if (portio::SimulatedCard::IsKnownType(type)) return {};
  return "Unknown card type '" + type + "' for --card sim:TYPE; the types are " + KnownTypes() +
         ".";
}

std::string CheckNothing(const std::string& argument) {
  return argument.empty() ? std::string() : "--card ports takes no argument.";
}

std::string CheckDevice(const std::string& device) {
  return device.empty() ? "--card comedi:DEVICE needs a device, e.g. /dev/comedi0." : "";
}

OpenedCard OpenSimulated(const CardRequest& request) {
  OpenedCard opened;
  auto card = std::make_unique<portio::SimulatedCard>(request.argument, request.now);
  // Taken before the move, which passes on ownership but leaves the object where it is; the
  // pointer holds as long as `ports` keeps the card.
  opened.simulated = card.get();
  opened.ports = std::move(card);
  return opened;
}

OpenedCard OpenPorts(const CardRequest& request) {
  OpenedCard opened;
  // The argument is not looked at: CheckNothing lets only an empty one through.
  portio::DirectPortIo::Opened ports = portio::DirectPortIo::Open(request.programPath);
  opened.ports = std::move(ports.ports);
  opened.error = std::move(ports.error);
  return opened;
}

// The card is opened on the driver before the driver moves into `opened`. Only the owning pointer
// moves, so the reference the card keeps stays good. On failure `card` is null and `error` says
// why.
OpenedCard OpenComediThrough(std::unique_ptr<portio::ComediDriver> driver,
                             const std::string& device) {
  OpenedCard opened;
  ComediCard::Opened card = ComediCard::Open(*driver, device);
  opened.driver = std::move(driver);
  opened.card = std::move(card.card);
  opened.error = std::move(card.error);
  return opened;
}

std::string CheckModbusUrl(const std::string& url) {
  if (url.empty()) return "--card modbus:URL needs a URL, e.g. modbus:tcp://192.168.1.20.";
  return ParseModbusUrl(url).error;
}

OpenedCard OpenModbus(const CardRequest& request) {
  OpenedCard opened;
  // Parsed a second time, since a request carries the URL only as text; the endpoint is tested
  // again for a request that did not pass through the check.
  const ModbusUrl url = ParseModbusUrl(request.argument);
  if (!url.endpoint) {
    opened.error = url.error;
    return opened;
  }
  ModbusMap map = DefaultModbusMap();
  if (!request.modbusMap.empty()) {
    // A map file that was named but cannot be read ends the opening; falling back to the default
    // map would address registers the operator did not choose.
    ModbusMapRead read = ReadModbusMap(request.modbusMap);
    if (!read.map) {
      opened.error = read.error;
      return opened;
    }
    map = std::move(*read.map);
  }
  opened.modbus = std::make_unique<portio::LibModbus>();
  ModbusCard::Opened card = ModbusCard::Open(*opened.modbus, *url.endpoint, std::move(map));
  opened.card = std::move(card.card);
  opened.error = std::move(card.error);
  return opened;
}

OpenedCard OpenComedi(const CardRequest& request) {
  return OpenComediThrough(std::make_unique<portio::LibComedi>(), request.argument);
}

// The test device of the scenarios: eight inputs, two outputs, calibrated by a file that
// corrects a board error of 50 mV.
constexpr const char* kTestDevicePath = "comedi-fake";
OpenedCard OpenComediTestDevice(const CardRequest&) {
  portio::FakeComedi::Board board;
  board.path = kTestDevicePath;
  board.boardName = "test device";
  board.driverName = "none (in memory)";
  // Fewer than the sixteen channels of a sweep, so the scenarios also meet inputs that the board
  // lacks and that read 0.
  board.inputChannels = 8;
  board.softCalibrated = true;
  board.inputErrorVolts = 0.05;
  board.outputErrorVolts = 0.05;
  auto fake = std::make_unique<portio::FakeComedi>(board);
  // Kept before the move, for the scenarios to steer the device that `driver` then owns.
  portio::FakeComedi* steered = fake.get();
  OpenedCard opened = OpenComediThrough(std::move(fake), kTestDevicePath);
  opened.testDevice = steered;
  return opened;
}

// The three flags in each row are testDevice, ioModule and needsCapability, in that order. An
// empty argument name means the backend takes none; a named argument with an empty default, as for
// modbus, means it must be given. The order here is the order in the help.
constexpr CardBackend kBackends[] = {
    {"sim", CardKind::Simulated, "TYPE", "S14",
     "the simulated card with its heated vessel (TYPE S8, 12, S12 or S14; default S14)", false,
     false, false, CheckSimulatedType, OpenSimulated},
    {"ports", CardKind::Ports, "", "",
     "the ISA card through direct port access (needs CAP_SYS_RAWIO, given up at once)", false,
     false, true, CheckNothing, OpenPorts},
    {"comedi", CardKind::Comedi, "DEVICE", "/dev/comedi0",
     "a PCI, PCIe or USB card driven by Comedi (default /dev/comedi0)", false, false, false,
     CheckDevice, OpenComedi},
    {"modbus", CardKind::Modbus, "URL", "",
     "a Modbus I/O module, URL tcp://HOST[:PORT][?unit=N&timeout=MS] (port 502, unit 1, 100 ms) "
     "or rtu:DEVICE[?baud=19200&parity=E&stop=1&unit=N&timeout=MS]; inputs: input registers "
     "0..15, outputs: holding registers 0 and 1, in mV",
     false, true, false, CheckModbusUrl, OpenModbus},
    {"comedi-fake", CardKind::Comedi, "", "", "the Comedi test device in memory, no board", true,
     false, false, CheckNothing, OpenComediTestDevice},
};

// "name", "name[:ARGUMENT]" when it has a default, "name:ARGUMENT" when it needs one.
std::string Synopsis(const CardBackend& backend) {
  // From the table: "ports", "sim[:TYPE]" and "modbus:URL".
  if (backend.argument.empty()) return std::string(backend.name);
  const std::string argument = ":" + std::string(backend.argument);
  return std::string(backend.name) +
         (backend.defaultArgument.empty() ? argument : "[" + argument + "]");
}

// The offered backends of one group, "a, b or c".
std::string Listed(bool ioModules) {
  // Collected first, because the separator before the last name depends on how many pass the
  // filter: "sim[:TYPE], ports or comedi[:DEVICE]".
  std::vector<std::string> names;
  for (const CardBackend& backend : kBackends)
    if (!backend.testDevice && backend.ioModule == ioModules) names.push_back(Synopsis(backend));
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

std::string Usage() {
  const std::string modules = Listed(true);
  return Listed(false) +
         (modules.empty() ? "" : " for a card, or " + modules + " for an I/O module");
}

}  // namespace

std::span<const CardBackend> CardBackends() { return kBackends; }

CardChoice ChooseCard(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  for (const CardBackend& backend : kBackends) {
    if (backend.name != name) continue;
    // The default stands in only when there is no colon: "comedi" opens /dev/comedi0, while
    // "comedi:" gives an empty argument, which CheckDevice refuses.
    CardChoice choice{
        &backend,
        colon == std::string::npos ? std::string(backend.defaultArgument) : text.substr(colon + 1),
        {},
        {}};
    // The colon itself is refused here, since "ports:" has an empty argument that CheckNothing
    // would accept.
    if (colon != std::string::npos && backend.argument.empty())
      choice.error = "--card " + name + " takes no argument.";
    else
      choice.error = backend.check(choice.argument);
    if (!choice.error.empty()) choice.backend = nullptr;
    return choice;
  }
  return {nullptr, {}, "Unknown card backend '" + text + "'; use --card " + Usage() + ".", {}};
}

// Goes through ChooseCard so that the type meets the same check as one typed after --card.
CardChoice SimulatedCardChoice(const std::string& type) { return ChooseCard("sim:" + type); }

std::string CardBackendHelp() {
  std::string text;
  for (const CardBackend& backend : kBackends) {
    if (backend.testDevice) continue;
    text += (text.empty() ? "" : "; ") + Synopsis(backend) + ": " + std::string(backend.help);
  }
  return text;
}

}  // namespace acquisition
