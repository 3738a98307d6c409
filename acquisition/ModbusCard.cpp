/*
 * Serves a Modbus module as a Card. A URL is parsed into an endpoint, and Open connects and reads
 * all mapped inputs once before it gives the card its link. From then on Sweep reads the inputs
 * and Write sends one output over that link. The methods share link_, faulty_ and outputs_: Fault
 * drops the link and marks the card, Write then merely stores its voltage, and the next sweep
 * connects again. Once that sweep has read the inputs, Recovered sends the stored outputs and
 * clears the mark.
 */
#include "acquisition/ModbusCard.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string_view>

#include "core/NumberText.h"

namespace acquisition {

namespace {

// The member pointer lets one loop in ReadQuery check and store any of the numbers; a serialOnly
// entry counts as unknown in a tcp URL.
struct Bound {
  const char* name;
  int min;
  int max;
  int portio::ModbusEndpoint::*field;
  bool serialOnly;
};
// The numbers a URL may set, and how far.
constexpr Bound kParameters[] = {
    {"unit", 0, 247, &portio::ModbusEndpoint::unit, false},
    {"timeout", 1, 10000, &portio::ModbusEndpoint::timeoutMs, false},
    {"baud", 300, 4000000, &portio::ModbusEndpoint::baud, true},
    {"stop", 1, 2, &portio::ModbusEndpoint::stopBits, true},
};
// Kept out of kParameters because the port stands after the host, so "port" is no query key.
constexpr Bound kPort = {"port", 1, 65535, &portio::ModbusEndpoint::port, false};

// A whole decimal number within the bound, or none.
std::optional<int> NumberWithin(std::string_view text, const Bound& bound) {
  int value = 0;
  // Parsing stops at the first character that is no digit, so "502x" gives 502 with `end` at the
  // x, and the comparison with the text's end refuses it. A number too large for int comes back as
  // an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value < bound.min || value > bound.max)
    return std::nullopt;
  return value;
}

std::string OutOfBound(const Bound& bound, std::string_view given) {
  return "the " + std::string(bound.name) + " '" + std::string(given) + "' is not a number " +
         std::to_string(bound.min) + ".." + std::to_string(bound.max);
}

// Empty when the query sets the endpoint, else why not.
std::string ReadQuery(std::string_view query, portio::ModbusEndpoint& endpoint, bool serial) {
  // Takes one pair per round: "unit=3&timeout=500" gives "unit=3" and leaves "timeout=500". A key
  // given twice keeps its last value, and a key without "=" has an empty value, which the checks
  // below refuse. After an error the endpoint may be partly set, so the caller must drop it.
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t equals = pair.find('=');
    const std::string_view key = pair.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    // Parity is a letter and does not fit the table of numbers; in a tcp URL it falls through to
    // the unknown parameters.
    if (serial && key == "parity") {
      if (value != "N" && value != "E" && value != "O")
        return "the parity '" + std::string(value) + "' is not N, E or O";
      endpoint.parity = value[0];
      continue;
    }
    const Bound* bound = nullptr;
    for (const Bound& known : kParameters)
      if (key == known.name && (serial || !known.serialOnly)) bound = &known;
    if (!bound)
      return "unknown parameter '" + std::string(key) + "' (it takes " +
             (serial ? "unit, timeout, baud, parity and stop" : "unit and timeout") + ")";
    const std::optional<int> number = NumberWithin(value, *bound);
    if (!number) return OutOfBound(*bound, value);
    endpoint.*(bound->field) = *number;
  }
  return {};
}

std::string ParseError(const std::string& text, const std::string& reason) {
  return "--card modbus:" + text + ": " + reason +
         "; use modbus:tcp://HOST[:PORT][?unit=N&timeout=MS] or "
         "modbus:rtu:DEVICE[?baud=B&parity=N|E|O&stop=1|2&unit=N&timeout=MS].";
}

// The last register is inclusive: first 10 with count 4 reads "10..13".
std::string SpanText(const ModbusSpan& span) {
  return std::string(span.table == ModbusTable::Input ? "input" : "holding") + " registers " +
         std::to_string(span.first) + ".." + std::to_string(span.first + span.count - 1);
}

// "channel 3" or "channels 3, 5..15" for the channels not set; empty when all are.
std::string ChannelList(const std::array<bool, core::kChannelCount>& set) {
  std::string text;
  // Counts channels, not runs: "5..15" is one run but adds 11, which makes the wording plural.
  int listed = 0;
  for (int first = 0; first < core::kChannelCount; ++first) {
    if (set[static_cast<std::size_t>(first)]) continue;
    int last = first;
    while (last + 1 < core::kChannelCount && !set[static_cast<std::size_t>(last + 1)]) ++last;
    text += (text.empty() ? "" : ", ") + std::to_string(first) +
            (last > first ? ".." + std::to_string(last) : "");
    listed += last - first + 1;
    // The loop's own increment then steps past the run just listed.
    first = last;
  }
  if (listed == 0) return {};
  return (listed == 1 ? "channel " : "channels ") + text + (listed == 1 ? " is" : " are");
}

// Rounds to a tenth: 12.34 becomes 123.4, then 123, and shows as "12.3 ms".
std::string Millis(double ms) { return core::NumberText(std::round(ms * 10) / 10) + " ms"; }

}  // namespace

// Takes what follows "modbus:" and returns either an endpoint or the error text for the operator.
// Parts the URL leaves out keep the defaults of ModbusEndpoint.
ModbusUrl ParseModbusUrl(const std::string& text) {
  constexpr std::string_view kScheme = "tcp://";
  constexpr std::string_view kSerial = "rtu:";
  std::string_view rest = text;
  if (rest.starts_with(kSerial)) {
    rest.remove_prefix(kSerial.size());
    portio::ModbusEndpoint endpoint;
    const std::size_t question = rest.find('?');
    endpoint.device = std::string(rest.substr(0, question));
    if (endpoint.device.empty()) return {std::nullopt, ParseError(text, "it names no device")};
    if (question != std::string_view::npos) {
      if (std::string error = ReadQuery(rest.substr(question + 1), endpoint, true); !error.empty())
        return {std::nullopt, ParseError(text, error)};
    }
    return {endpoint, {}};
  }
  if (!rest.starts_with(kScheme))
    return {std::nullopt, ParseError(text, "it starts with tcp:// or rtu:")};
  rest.remove_prefix(kScheme.size());
  portio::ModbusEndpoint endpoint;
  const std::size_t question = rest.find('?');
  std::string_view authority = rest.substr(0, question);
  // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:1502"
  // gives the host "::1" and leaves ":1502".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos)
      return {std::nullopt, ParseError(text, "the IPv6 address has no closing ]")};
    endpoint.host = std::string(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty() && !authority.starts_with(':'))
      return {std::nullopt, ParseError(text, "a port follows the address after a colon")};
  } else {
    const std::size_t colon = authority.find(':');
    // Two different positions mean at least two colons; with no colon at all both searches give
    // npos and the test passes.
    if (colon != authority.rfind(':'))
      return {std::nullopt, ParseError(text, "an IPv6 address goes in brackets")};
    endpoint.host = std::string(authority.substr(0, colon));
    // The colon stays in front, so both branches leave either nothing or ":PORT" for the shared
    // check below. A bare "host:" is refused there, as its number is empty.
    authority = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (endpoint.host.empty()) return {std::nullopt, ParseError(text, "it names no host")};
  if (authority.starts_with(':')) {
    const std::optional<int> port = NumberWithin(authority.substr(1), kPort);
    if (!port) return {std::nullopt, ParseError(text, OutOfBound(kPort, authority.substr(1)))};
    endpoint.port = *port;
  }
  if (question != std::string_view::npos) {
    if (std::string error = ReadQuery(rest.substr(question + 1), endpoint, false); !error.empty())
      return {std::nullopt, ParseError(text, error)};
  }
  return {endpoint, {}};
}

// Encodes through the default output and not through a loaded map, and takes the first word of the
// result.
std::uint16_t OutputMillivolts(double volts) {
  return OutputRegisters(DefaultOutput(0), volts).words[0];
}

ModbusCard::Opened ModbusCard::Open(portio::ModbusDriver& driver,
                                    const portio::ModbusEndpoint& endpoint, ModbusMap map) {
  // The card is built before the connection because its name, its spans and Reason are needed for
  // the checks and their messages.
  std::unique_ptr<ModbusCard> card(new ModbusCard(driver, endpoint, std::move(map)));
  const std::string named =
      "The Modbus module at " + card->name_ + " (unit " + std::to_string(endpoint.unit) + ")";
  portio::ModbusDriver::Opened opened = driver.Connect(endpoint);
  if (!opened.link)
    return {nullptr, named + " cannot be reached: " + card->Reason(opened.error) + "."};
  // This first read checks that the module serves each mapped span, and it also fills volts_
  // before the first sweep. No output is written here.
  const Reading reading = card->ReadInputs(*opened.link);
  if (reading.error) {
    // A module that takes the connection but stays silent is most often asked for a unit
    // it is not.
    const std::string silent =
        reading.error == ETIMEDOUT
            ? " from unit " + std::to_string(endpoint.unit) + "; is that the module's unit?"
            : ".";
    // `failed` is set whenever `error` is; it points into the card's own spans_, so the card must
    // still exist while the message is built.
    const ModbusSpan& span = *reading.failed;
    return {nullptr, named + " does not serve " + SpanText(span) + ": " +
                         card->Reason(reading.error) + silent};
  }
  card->link_ = std::move(opened.link);
  return {std::move(card), {}};
}

// spans_ is worked out from map_ and name_ from endpoint_, so the class must declare map_ and
// endpoint_ ahead of them: members are initialised in the order of declaration. An IPv6 host gets
// its brackets back in the name.
ModbusCard::ModbusCard(portio::ModbusDriver& driver, portio::ModbusEndpoint endpoint, ModbusMap map)
    : driver_(driver),
      endpoint_(std::move(endpoint)),
      map_(std::move(map)),
      spans_(map_.Spans()),
      name_(!endpoint_.device.empty() ? endpoint_.device
            : endpoint_.host.find(':') != std::string::npos
                ? "[" + endpoint_.host + "]:" + std::to_string(endpoint_.port)
                : endpoint_.host + ":" + std::to_string(endpoint_.port)) {
  std::array<bool, core::kChannelCount> mapped{};
  for (const ModbusChannel& c : map_.channels) mapped[static_cast<std::size_t>(c.channel)] = true;
  // The notice is only stored here, as nobody can listen to onNotice during construction; Sweep
  // tells it.
  const std::string missing = ChannelList(mapped);
  if (!missing.empty())
    unmappedNotice_ =
        "Card " + name_ + ": " + missing + " not in the map " + map_.file + ": they read 0.";
}

// During a fault Write only stores its voltage, so an output set to 0 V at exit may not have
// reached the module. One more connection is tried for that. Outputs whose words equal those of 0
// V are sent and others are left alone; the first failure ends the attempt.
ModbusCard::~ModbusCard() {
  if (!faulty_) return;
  if (!link_) link_ = driver_.Connect(endpoint_).link;
  if (!link_) return;
  for (std::size_t channel = 0; channel < outputs_.size(); ++channel)
    if (outputs_[channel] && Words(channel, *outputs_[channel]) == Words(channel, 0) &&
        Send(channel, 0) != 0)
      return;
}

ModbusCard::Reading ModbusCard::ReadInputs(portio::ModbusLink& link) {
  // Works on a copy, so that a failure in a later span leaves volts_ as a whole at the previous
  // reading instead of mixing old and new.
  std::array<double, core::kChannelCount> volts = volts_;
  for (const ModbusSpan& span : spans_) {
    std::vector<std::uint16_t> registers(static_cast<std::size_t>(span.count));
    const int error = span.table == ModbusTable::Input
                          ? link.ReadInputRegisters(span.first, registers)
                          : link.ReadHoldingRegisters(span.first, registers);
    if (error) return {error, &span};
    for (const ModbusChannel& c : map_.channels) {
      // Channels are matched by table alone, so Spans() must give one span per table that covers
      // all channels mapped to it; otherwise the offset below would leave the buffer.
      if (c.table != span.table) continue;
      // The address counts from the table's start and the buffer from the span's: address 12 in a
      // span from 10 begins at element 2.
      const std::span<const std::uint16_t> taken(registers.data() + (c.address - span.first),
                                                 static_cast<std::size_t>(RegisterCount(c.type)));
      volts[static_cast<std::size_t>(c.channel)] = ChannelVolts(c, taken);
    }
  }
  volts_ = volts;
  return {};
}

std::string ModbusCard::InputsText() const {
  std::string text;
  for (const ModbusSpan& span : spans_) text += (text.empty() ? "" : ", ") + SpanText(span);
  return map_.file.empty() ? text + ", mV" : text;
}

std::string ModbusCard::OutputsText() const {
  std::string text;
  for (const std::optional<ModbusChannel>& output : map_.outputs)
    text += std::string(text.empty() ? "" : ", ") +
            (output ? "holding " + std::to_string(output->address) : "none");
  return text;
}

std::string ModbusCard::Reason(int error) const {
  // A timeout is told with the limit set for this endpoint, which the general error text cannot
  // know.
  if (error == ETIMEDOUT) return "no answer within " + std::to_string(endpoint_.timeoutMs) + " ms";
  return portio::ModbusErrorText(error);
}

void ModbusCard::Tell(const std::string& text) { onNotice(text); }

// Leaves link_ set when it returns true. A failed attempt goes through Fault, so repeated attempts
// during one outage stay silent.
bool ModbusCard::EnsureConnected() {
  if (link_) return true;
  portio::ModbusDriver::Opened opened = driver_.Connect(endpoint_);
  if (!opened.link) {
    Fault("connecting again", opened.error);
    return false;
  }
  link_ = std::move(opened.link);
  return true;
}

void ModbusCard::Fault(const std::string& what, int error) {
  // A connection that failed once may hold a late answer: it is never used again.
  link_.reset();
  // What the module holds is unknown after a fault; forgetting the sent words keeps the next write
  // from passing as a repeat.
  sent_ = {};
  // Later faults of the same outage end here, after the link is dropped but before a second
  // message.
  if (faulty_) return;
  faulty_ = true;
  Tell("Card " + name_ + ": " + what + " failed (" + Reason(error) + "); tried again every tick.");
}

// Needs a link whose inputs were just read. Outputs never asked for are skipped, so the module
// keeps its own value there.
void ModbusCard::Recovered() {
  if (!faulty_) return;
  for (std::size_t channel = 0; channel < outputs_.size(); ++channel) {
    if (!outputs_[channel]) continue;
    if (int error = Send(channel, *outputs_[channel])) {
      // faulty_ is still set, so this drops the link without a message, and the next sweep starts
      // over with connecting and reading.
      Fault("writing the output", error);
      return;
    }
  }
  // Cleared only after the outputs went through, because Write holds back as long as it is set.
  faulty_ = false;
  Tell("Card " + name_ + " answers again; its output is written again.");
}

RawCounts ModbusCard::Sweep(const CardProfile& profile) {
  // Waits until somebody listens, then is emptied so that it is told once.
  if (!unmappedNotice_.empty() && onNotice) {
    Tell(unmappedNotice_);
    unmappedNotice_.clear();
  }
  // Lets Write skip one unchanged voltage per output until the next sweep; see there.
  sweptSinceWrite_.fill(true);
  // Cleared first, so that a failed connection and a failed read both leave it false.
  inputsRead_ = false;
  if (EnsureConnected()) {
    // The clock starts after connecting, so the time shown is that of the reads alone; a failed
    // read is timed too.
    const auto start = std::chrono::steady_clock::now();
    const Reading reading = ReadInputs(*link_);
    lastExchangeMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (reading.error) {
      Fault("reading the inputs", reading.error);
    } else {
      inputsRead_ = true;
      Recovered();
    }
  }
  // Counts are made from volts_ on each sweep, also after a fault. Since volts are kept and not
  // counts, the last reading still fits when the card type, and with it the scale, has changed.
  RawCounts counts{};
  for (std::size_t i = 0; i < counts.size(); ++i)
    counts[i] = CountsOfVolts(volts_[i], profile.numbers);
  return counts;
}

// Gives the registers a voltage becomes under the map, or none for an output that is not mapped.
// Comparing these words shows whether two voltages are the same to the module.
std::optional<OutputWords> ModbusCard::Words(std::size_t channel, double volts) const {
  const std::optional<ModbusChannel>& output = map_.outputs[channel];
  if (!output) return std::nullopt;
  return OutputRegisters(*output, volts);
}

// Needs link_ to be set. Returns 0 on success and otherwise the error, which the caller handles.
int ModbusCard::Send(std::size_t channel, double volts) {
  const std::optional<OutputWords> words = Words(channel, volts);
  if (!words) return 0;  // the module has no such output
  const int address = map_.outputs[channel]->address;
  // Two words go out in one request; as two single writes they would leave the module holding half
  // of the new value in between.
  const int error =
      words->count == 1
          ? link_->WriteRegister(address, words->words[0])
          : link_->WriteRegisters(address, std::span(words->words.data(), 2));
  if (error) return error;
  // Recorded only after the module accepted the write, so a failed one is never taken for a
  // repeat.
  sent_[channel] = *words;
  return 0;
}

void ModbusCard::Write(int channel, double volts, const CardProfile&) {
  if (channel < 0 || channel >= static_cast<int>(outputs_.size())) return;
  const auto index = static_cast<std::size_t>(channel);
  // Stored before any return below, so that a recovery sends the latest voltage asked for.
  outputs_[index] = volts;
  // Writing 2.5 V on each tick sends it once: after the next sweep the words match those sent and
  // the write is skipped. A second write of 2.5 V with no sweep between them finds the flag
  // cleared and does go out.
  const bool repeat = sweptSinceWrite_[index] && sent_[index] == Words(index, volts);
  sweptSinceWrite_[index] = false;
  // While the module is away the output waits for it: the next sweep that reads writes it.
  if (!link_ || faulty_ || repeat) return;
  if (int error = Send(index, volts)) Fault("writing the output", error);
}

// An empty map file name stands for the default map, which works in mV. The state follows faulty_,
// so it returns to "answering" only when the outputs have been written again.
std::array<RegisterRow, 15> ModbusCard::ShownRows(const CardProfile& profile) const {
  return {{
      {"Module", endpoint_.device.empty()
                     ? "Modbus TCP"
                     : "Modbus RTU, " + std::to_string(endpoint_.baud) + " baud, 8" +
                           endpoint_.parity + std::to_string(endpoint_.stopBits)},
      {"Address", name_},
      {"Unit", std::to_string(endpoint_.unit)},
      {"Resolution", std::to_string(profile.resolution)},
      {"Map", map_.file.empty() ? "default" : map_.file},
      {"Inputs", InputsText()},
      {"Outputs", OutputsText()},
      {"Output_Units", map_.file.empty() ? "mV" : "as mapped"},
      {"Timeout", std::to_string(endpoint_.timeoutMs) + " ms"},
      {"Last_Exchange", lastExchangeMs_ ? Millis(*lastExchangeMs_) : "none yet"},
      {"State", faulty_ ? "not answering" : "answering"},
      {"Number_Of_ADChannels", std::to_string(core::kChannelCount)},
      {"Number_Of_DAChannels", "2"},
      {"Max I/O Voltage", profile.maxIoVoltage},
      {"AD/DA Voltage accuracy", profile.adDaVoltageAccuracy},
  }};
}

}  // namespace acquisition
