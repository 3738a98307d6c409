// The Modbus card at its seam on a module in memory: the URL, the register map, the writes the
// module is sent, and the faults at start and during the run.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "acquisition/CardBackends.h"
#include "acquisition/ModbusCard.h"
#include "core/Event.h"
#include "portio/FakeModbus.h"
#include "tests/support/ModbusEndpoint.h"

namespace {

using testsupport::At;

using acquisition::ModbusCard;
using portio::FakeModbus;
using portio::ModbusEndpoint;

// Checks the URL parser, the volts-to-register conversion and the card itself without a network.
// The tests set registers and error numbers on a FakeModbus, call Sweep and Write as a run would,
// and then compare the counts returned, the notices collected and the writes the fake recorded.
// Rig ties these together, and its Open has to succeed before its card is used. Setting an error
// on the fake makes the module fail from the next call on, and 0 brings it back. The profile
// lookup is dereferenced unchecked, so the tests must name types that exist.
const acquisition::CardProfile& Profile(const char* type) {
  return *acquisition::FindCardProfile(type);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One card on one fake module. A test may change the module before Open, to shape what the open
// meets, or afterwards, to make a running card fail.
struct Rig {
  explicit Rig(ModbusEndpoint at = At("10.0.0.7", 1502, 1, 100)) : endpoint(std::move(at)) {}
  // A failed open leaves `card` null and the reason in `error`. The notice handler is connected
  // only once there is a card, so `notices` holds what happens during the run. It captures this,
  // so a Rig must not be moved after Open.
  bool Open() {
    ModbusCard::Opened opened = ModbusCard::Open(module, endpoint);
    card = std::move(opened.card);
    error = opened.error;
    if (card)
      told = card->onNotice.Connect([this](const std::string& text) { notices.push_back(text); });
    return card != nullptr;
  }
  // Declared before `card` and so destroyed after it: the card's destructor may still write to the
  // module and closes its link.
  FakeModbus module;
  ModbusEndpoint endpoint;
  std::unique_ptr<ModbusCard> card;
  std::string error;
  std::vector<std::string> notices;
  core::Connection told;
};

// What the URL leaves out becomes port 502, unit 1 and a timeout of 100 ms. The parameters may
// come in either order, unit 0 is kept as a value of its own, and an IPv6 host loses its brackets.
TEST(ParseModbusUrl, DefaultsAndWhatTheUrlSets) {
  struct Case {
    const char* url;
    const char* host;
    int port, unit, timeoutMs;
  } cases[] = {
      {"tcp://192.168.1.20", "192.168.1.20", 502, 1, 100},
      {"tcp://io-rack:1502", "io-rack", 1502, 1, 100},
      {"tcp://10.0.0.1?unit=7", "10.0.0.1", 502, 7, 100},
      {"tcp://10.0.0.1:503?timeout=250&unit=0", "10.0.0.1", 503, 0, 250},
      {"tcp://[::1]:5020?unit=247", "::1", 5020, 247, 100},
      {"tcp://[fe80::1]", "fe80::1", 502, 1, 100},
  };
  for (const Case& c : cases) {
    const acquisition::ModbusUrl url = acquisition::ParseModbusUrl(c.url);
    ASSERT_TRUE(url.endpoint) << c.url << ": " << url.error;
    EXPECT_EQ(url.endpoint->host, c.host) << c.url;
    EXPECT_EQ(url.endpoint->port, c.port) << c.url;
    EXPECT_EQ(url.endpoint->unit, c.unit) << c.url;
    EXPECT_EQ(url.endpoint->timeoutMs, c.timeoutMs) << c.url;
  }
}

TEST(ParseModbusUrl, RefusedWithTheReason) {
  struct Case {
    const char* url;
    const char* reason;
  } cases[] = {
      {"192.168.1.20", "starts with tcp://"},
      {"udp://h", "starts with tcp://"},
      {"tcp://", "names no host"},
      {"tcp://:502", "names no host"},
      {"tcp://h:0", "port '0' is not a number 1..65535"},
      {"tcp://h:65536", "port '65536'"},
      {"tcp://h:50x", "port '50x'"},
      {"tcp://h:", "port ''"},
      {"tcp://h?unit=248", "unit '248' is not a number 0..247"},
      {"tcp://h?unit=-1", "unit '-1'"},
      {"tcp://h?timeout=0", "timeout '0' is not a number 1..10000"},
      {"tcp://h?timeout=10001", "timeout '10001'"},
      {"tcp://h?baud=9600", "unknown parameter 'baud'"},
      {"tcp://h?unit", "unit ''"},
      {"tcp://::1", "IPv6 address goes in brackets"},
      {"tcp://[::1", "no closing ]"},
      {"tcp://[::1]x", "after a colon"},
  };
  for (const Case& c : cases) {
    const acquisition::ModbusUrl url = acquisition::ParseModbusUrl(c.url);
    EXPECT_FALSE(url.endpoint) << c.url;
    EXPECT_TRUE(Contains(url.error, c.reason)) << c.url << ": " << url.error;
    // The message also repeats the option as it was typed, so the user sees which argument it is
    // about.
    EXPECT_TRUE(Contains(url.error, std::string("--card modbus:") + c.url)) << url.error;
  }
}

// A serial line defaults to 19200 baud, even parity and one stop bit, with the same unit and
// timeout as TCP. Everything up to the question mark is the device, slashes included.
TEST(ParseModbusUrl, ASerialLineWithItsSettings) {
  struct Case {
    const char* url;
    const char* device;
    int baud;
    char parity;
    int stopBits, unit, timeoutMs;
  } cases[] = {
      {"rtu:/dev/ttyUSB0", "/dev/ttyUSB0", 19200, 'E', 1, 1, 100},
      {"rtu:/dev/ttyS1?baud=9600&parity=N&stop=2&unit=12", "/dev/ttyS1", 9600, 'N', 2, 12, 100},
      {"rtu:/dev/serial/by-id/x?parity=O&timeout=400", "/dev/serial/by-id/x", 19200, 'O', 1, 1,
       400},
  };
  for (const Case& c : cases) {
    const acquisition::ModbusUrl url = acquisition::ParseModbusUrl(c.url);
    ASSERT_TRUE(url.endpoint) << c.url << ": " << url.error;
    EXPECT_EQ(url.endpoint->device, c.device) << c.url;
    EXPECT_EQ(url.endpoint->baud, c.baud) << c.url;
    EXPECT_EQ(url.endpoint->parity, c.parity) << c.url;
    EXPECT_EQ(url.endpoint->stopBits, c.stopBits) << c.url;
    EXPECT_EQ(url.endpoint->unit, c.unit) << c.url;
    EXPECT_EQ(url.endpoint->timeoutMs, c.timeoutMs) << c.url;
  }
  // The two kinds of URL do not share all their parameters: a port is unknown on a serial line and
  // a parity is unknown over TCP, and the message lists those that fit the kind given.
  struct Refused {
    const char* url;
    const char* reason;
  } refused[] = {
      {"rtu:", "names no device"},
      {"rtu:?baud=9600", "names no device"},
      {"rtu:/dev/ttyS0?parity=X", "the parity 'X' is not N, E or O"},
      {"rtu:/dev/ttyS0?stop=3", "the stop '3' is not a number 1..2"},
      {"rtu:/dev/ttyS0?baud=fast", "the baud 'fast'"},
      {"rtu:/dev/ttyS0?port=502", "unknown parameter 'port' (it takes unit, timeout, baud"},
      {"tcp://h?parity=E", "unknown parameter 'parity' (it takes unit and timeout)"},
  };
  for (const Refused& c : refused) {
    const acquisition::ModbusUrl url = acquisition::ParseModbusUrl(c.url);
    EXPECT_FALSE(url.endpoint) << c.url;
    EXPECT_TRUE(Contains(url.error, c.reason)) << c.url << ": " << url.error;
  }
}

TEST(ModbusCard, ASerialModuleIsNamedByItsDevice) {
  // value() throws if the URL was refused, so the test fails here and not later on an empty
  // endpoint.
  portio::ModbusEndpoint serial = acquisition::ParseModbusUrl("rtu:/dev/ttyUSB0").endpoint.value();
  Rig rig(serial);
  ASSERT_TRUE(rig.Open()) << rig.error;
  rig.module.requestError = ETIMEDOUT;
  rig.card->Sweep(Profile("S14"));
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_EQ(rig.notices[0].rfind("Card /dev/ttyUSB0: reading the inputs failed", 0), 0u)
      << rig.notices[0];
  // 8E1 is eight data bits, even parity and one stop bit, here all from the defaults.
  EXPECT_EQ(rig.card->ShownRows(Profile("S14"))[0].value, "Modbus RTU, 19200 baud, 8E1");
}

// Rounds to the nearest millivolt, so 2.4996 V gives 2500 and 2.4994 V gives 2499. Values outside
// the register stop at its ends: 70 V would be 70000, which cut to 16 bits would come out as 4464.
// NaN has no defined integer value in C++ and gives 0.
TEST(OutputMillivolts, RoundedAndKeptWithinARegister) {
  struct Case {
    double volts;
    int millivolts;
  } cases[] = {{0, 0},  {2.5, 2500}, {2.4996, 2500},  {2.4994, 2499}, {9.99939, 9999},
               {-1, 0}, {NAN, 0},    {65.535, 65535}, {70, 65535},    {0.0004, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(acquisition::OutputMillivolts(c.volts), c.millivolts) << c.volts << " V";
}

// Counts are millivolts / 10000 * 2^bits, rounded and held at the top count. With 14 bits, 1 mV is
// 1.64 and gives 2, while 9999 mV is 16382.4 and gives 16382. With 12 bits, the same 9999 mV is
// 4095.6, which would round to 4096 and is held at 4095.
TEST(ModbusCard, InputRegistersInMillivoltsBecomeCountsOfTheSelectedTypeInOneRequest) {
  Rig rig;
  rig.module.inputRegisters = {2500, 5000, 7500, 10000, 0, 1, 12000, 9999,
                               0,    0,    0,    0,     0, 0, 0,     625};
  ASSERT_TRUE(rig.Open()) << rig.error;
  // Opening already reads the module to see that it serves the inputs, so the sweeps are counted
  // from here.
  const int readsAtOpen = rig.module.reads;
  struct Case {
    const char* type;
    std::array<int, 8> first;  // channels 0..7
    int last;                  // channel 15
  } cases[] = {
      {"S14", {4096, 8192, 12288, 16383, 0, 2, 16383, 16382}, 1024},
      {"S12", {1024, 2048, 3072, 4095, 0, 0, 4095, 4096 - 1}, 256},
      {"S8", {64, 128, 192, 255, 0, 0, 255, 255}, 16},
  };
  int sweeps = 0;
  for (const Case& c : cases) {
    const acquisition::RawCounts counts = rig.card->Sweep(Profile(c.type));
    ++sweeps;
    for (std::size_t i = 0; i < c.first.size(); ++i)
      EXPECT_EQ(counts[i], c.first[i]) << c.type << " channel " << i;
    // The last of the sixteen channels shows that the single request covers the whole block.
    EXPECT_EQ(counts[15], c.last) << c.type;
    EXPECT_TRUE(rig.card->InputsRead());
  }
  EXPECT_EQ(rig.module.reads - readsAtOpen, sweeps) << "one request per sweep";
  EXPECT_EQ(rig.module.connects, 1);
  EXPECT_TRUE(rig.notices.empty());
}

// connectError fails the connect itself; requestError lets the link come up and fails what is
// asked over it. The endpoint asks for unit 1, so a module that answers as 3 refuses the request.
TEST(ModbusCard, AModuleThatCannotServeIsRefusedAtTheOpenNamingHostPortAndReason) {
  struct Case {
    const char* what;
    int connectError;
    int requestError;
    std::size_t inputRegisters;
    int unit;  // the unit the module answers as
    const char* reason;
  } cases[] = {
      {"refused", ECONNREFUSED, 0, 16, 1, "cannot be reached: Connection refused."},
      {"silent", ETIMEDOUT, 0, 16, 1, "cannot be reached: no answer within 100 ms."},
      {"too few registers", 0, 0, 4, 1,
       "does not serve input registers 0..15: exception 2, illegal data address"},
      {"another unit", 0, 0, 16, 3, "exception 11, gateway target failed to respond: no such unit"},
      {"silent on the unit", 0, ETIMEDOUT, 16, 1,
       "no answer within 100 ms from unit 1; is that the module's unit?"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.module.connectError = c.connectError;
    rig.module.requestError = c.requestError;
    rig.module.inputRegisters.resize(c.inputRegisters);
    rig.module.unit = c.unit;
    EXPECT_FALSE(rig.Open()) << c.what;
    EXPECT_TRUE(Contains(rig.error, "The Modbus module at 10.0.0.7:1502 (unit 1)")) << rig.error;
    EXPECT_TRUE(Contains(rig.error, c.reason)) << c.what << ": " << rig.error;
    EXPECT_TRUE(rig.module.writes.empty()) << c.what;
    // In the cases that fail after the connect a link was open, and the refused open has to close
    // it again.
    EXPECT_EQ(rig.module.openLinks, 0) << c.what;
  }
}

TEST(ModbusCard, TheEndpointIsConnectedAsGivenAndAnIpv6HostIsNamedInBrackets) {
  Rig rig(At("::1", 5020, 9, 40));
  // The fake answers to a single unit, so it has to match the endpoint's 9 for the open to
  // succeed.
  rig.module.unit = 9;
  ASSERT_TRUE(rig.Open()) << rig.error;
  EXPECT_EQ(rig.module.lastEndpoint.host, "::1");
  EXPECT_EQ(rig.module.lastEndpoint.port, 5020);
  EXPECT_EQ(rig.module.lastEndpoint.unit, 9);
  EXPECT_EQ(rig.module.lastEndpoint.timeoutMs, 40);
  rig.module.requestError = ETIMEDOUT;
  rig.card->Sweep(Profile("S14"));
  ASSERT_EQ(rig.notices.size(), 1u);
  // The host is kept bare for the connect and gets its brackets in the text, where the port's
  // colon follows it.
  EXPECT_EQ(rig.notices[0],
            "Card [::1]:5020: reading the inputs failed (no answer within 40 ms); tried again "
            "every tick.");
}

// A value the module already holds is left out when it is the first write to its output after a
// sweep, as the tick's repeat is. A second write with no sweep in between is sent even if it is
// equal, and that is how the zeros of the exit get through.
TEST(ModbusCard, AChangedOutputIsOneWriteAndTheTicksRepeatIsLeftOut) {
  Rig rig;
  ASSERT_TRUE(rig.Open()) << rig.error;
  const auto& s14 = Profile("S14");
  using W = FakeModbus::Write;
  // Sent although it is 0: the card has written nothing yet, so it cannot count on what the
  // register holds.
  rig.card->Write(0, 0, s14);  // start-up
  rig.card->Sweep(s14);
  rig.card->Write(0, 0, s14);  // the tick's repeat
  rig.card->Write(0, 2.5, s14);
  rig.card->Sweep(s14);
  rig.card->Write(0, 2.5, s14);
  rig.card->Sweep(s14);
  rig.card->Write(0, 2.5, s14);
  // A changed value goes out at once, even after a repeat in the same tick; 7499.6 mV is rounded
  // to 7500.
  rig.card->Write(0, 7.4996, s14);
  EXPECT_EQ(rig.module.writes, (std::vector<W>{{0, 0}, {0, 2500}, {0, 7500}}));
  // The exit: both outputs, each written although channel 0 was just written.
  rig.card->Sweep(s14);
  rig.card->Write(0, 0, s14);
  // Equal to the write just above it, but no sweep came between, so it is sent again.
  rig.card->Write(0, 0, s14);
  rig.card->Write(1, 0, s14);
  EXPECT_EQ(rig.module.writes,
            (std::vector<W>{{0, 0}, {0, 2500}, {0, 7500}, {0, 0}, {0, 0}, {1, 0}}));
  EXPECT_EQ(rig.module.holdingRegisters, (std::vector<std::uint16_t>{0, 0}));
}

// The three cases differ in what still works: a connect that succeeds with no answer, no connect
// at all, and a module that answers with an exception. The card treats them alike, apart from the
// reason in the notice.
TEST(ModbusCard, AFaultKeepsTheLastInputsIsToldOnceAndRecoveryWritesTheOutputsAgain) {
  struct Case {
    const char* what;
    int connectError;  // while away, besides the request error
    int requestError;
    const char* told;
  } cases[] = {
      {"silent", 0, ETIMEDOUT,
       "Card 10.0.0.7:1502: reading the inputs failed (no answer within 100 ms); tried again "
       "every tick."},
      {"gone", ECONNREFUSED, ECONNRESET,
       "Card 10.0.0.7:1502: reading the inputs failed (Connection reset by peer); tried again "
       "every tick."},
      {"exception", 0, portio::ModbusExceptionError(portio::ModbusExceptionCode::DeviceFailure),
       "Card 10.0.0.7:1502: reading the inputs failed (exception 4, device failure); tried again "
       "every tick."},
  };
  for (const Case& c : cases) {
    Rig rig;
    const auto& s14 = Profile("S14");
    rig.module.inputRegisters[0] = 5000;
    ASSERT_TRUE(rig.Open()) << rig.error;
    rig.card->Write(0, 2.5, s14);
    EXPECT_EQ(rig.card->Sweep(s14)[0], 8192);

    rig.module.requestError = c.requestError;
    // The module's value changes while it cannot be read, so 8192 can only be the remembered
    // reading of 5000 mV.
    rig.module.inputRegisters[0] = 1000;
    EXPECT_EQ(rig.card->Sweep(s14)[0], 8192) << c.what;
    EXPECT_FALSE(rig.card->InputsRead()) << c.what;
    rig.module.connectError = c.connectError;
    // Counted after the first failed sweep, so the three connects expected below belong to the
    // loop's three sweeps. The Write calls in it add none.
    const int connects = rig.module.connects;
    const std::size_t writes = rig.module.writes.size();
    for (int tick = 0; tick < 3; ++tick) {
      EXPECT_EQ(rig.card->Sweep(s14)[0], 8192) << c.what;
      EXPECT_FALSE(rig.card->InputsRead()) << c.what;
      rig.card->Write(0, 3.25, s14);  // waits for the module
    }
    EXPECT_EQ(rig.module.connects - connects, 3) << c.what << ": a connect every sweep";
    EXPECT_EQ(rig.module.writes.size(), writes) << c.what << ": nothing written while away";
    ASSERT_EQ(rig.notices.size(), 1u) << c.what;
    EXPECT_EQ(rig.notices[0], c.told);

    rig.module.requestError = 0;
    rig.module.connectError = 0;
    // 1000 mV is 1638.4 counts, so this is a fresh reading. The same sweep writes the output once,
    // with the 3.25 V asked for last and not the 2.5 V the module took before the fault. Output 1
    // was never asked for and is not written.
    EXPECT_EQ(rig.card->Sweep(s14)[0], 1638) << c.what;
    EXPECT_TRUE(rig.card->InputsRead()) << c.what;
    ASSERT_EQ(rig.module.writes.size(), writes + 1) << c.what;
    EXPECT_EQ(rig.module.writes.back(), (FakeModbus::Write{0, 3250})) << c.what;
    ASSERT_EQ(rig.notices.size(), 2u) << c.what;
    EXPECT_EQ(rig.notices[1], "Card 10.0.0.7:1502 answers again; its output is written again.");
    // Connecting again must not leave the old link open beside the new one.
    EXPECT_LE(rig.module.openLinks, 1) << c.what;
    rig.card->Sweep(s14);
    rig.card->Write(0, 3.25, s14);
    EXPECT_EQ(rig.module.writes.size(), writes + 1) << c.what << ": held since the recovery";
  }
}

// A write can be the first to meet a fault, and the sweep that recovers has to deliver both
// outputs, also the one that was never tried.
TEST(ModbusCard, AFailedWriteIsAFaultAndTheOutputIsWrittenAtTheNextSweepThatReads) {
  Rig rig;
  const auto& s14 = Profile("S14");
  ASSERT_TRUE(rig.Open()) << rig.error;
  rig.card->Sweep(s14);
  rig.module.requestError = EPIPE;
  rig.card->Write(0, 1.5, s14);
  rig.card->Write(1, 0, s14);  // no second wait on a module that just failed
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_TRUE(Contains(rig.notices[0], "writing the output failed (Broken pipe)"))
      << rig.notices[0];
  // Still the connect of the open: a failed write does not try to connect, that is left to the
  // next sweep.
  EXPECT_EQ(rig.module.connects, 1);
  rig.module.requestError = 0;
  rig.card->Sweep(s14);
  EXPECT_EQ(rig.module.writes, (std::vector<FakeModbus::Write>{{0, 1500}, {1, 0}}));
  EXPECT_EQ(rig.notices.size(), 2u);
}

// The destructor makes a last attempt for zeros only. In the second case the missed 4.5 V is
// dropped, since nothing would be left running to take it back, and just output 1 gets its 0.
TEST(ModbusCard, ZerosAModuleAwayDidNotTakeAreTriedOnceMoreAtTheEndAndNothingElse) {
  struct Case {
    const char* what;
    double output0, output1;  // the last volts asked for while the module was away
    std::vector<FakeModbus::Write> atTheEnd;
  } cases[] = {
      {"the way out's zeros", 0, 0, {{0, 0}, {1, 0}}},
      {"a value it missed", 4.5, 0, {{1, 0}}},
  };
  for (const Case& c : cases) {
    Rig rig;
    const auto& s14 = Profile("S14");
    ASSERT_TRUE(rig.Open()) << rig.error;
    rig.card->Write(0, 3, s14);
    rig.card->Sweep(s14);
    rig.module.requestError = ECONNRESET;
    rig.card->Sweep(s14);
    rig.card->Write(0, c.output0, s14);
    rig.card->Write(1, c.output1, s14);
    // The module answers again, but no sweep follows to notice it, so what is written from here on
    // comes from the destructor.
    rig.module.requestError = 0;
    const std::size_t before = rig.module.writes.size();
    rig.card.reset();
    const std::vector<FakeModbus::Write> written(rig.module.writes.begin() + before,
                                                 rig.module.writes.end());
    EXPECT_EQ(written, c.atTheEnd) << c.what;
    EXPECT_EQ(rig.module.openLinks, 0) << c.what;
  }
  // The opposite case: the module took its zero during the run, so the end writes nothing.
  Rig answering;
  ASSERT_TRUE(answering.Open()) << answering.error;
  answering.card->Write(0, 0, Profile("S14"));
  const std::size_t before = answering.module.writes.size();
  answering.card.reset();
  EXPECT_EQ(answering.module.writes.size(), before) << "a module that took them needs nothing";
}

TEST(ModbusCard, TheCardWindowShowsTheModuleAndTheLastExchange) {
  Rig rig;
  ASSERT_TRUE(rig.Open()) << rig.error;
  // Finds a row by its name, not its position; a missing row gives a text that shows up in the
  // failed comparison.
  auto value = [&](const std::string& name) {
    for (const acquisition::RegisterRow& row : rig.card->ShownRows(Profile("S12")))
      if (row.name == name) return row.value;
    return std::string("(no row)");
  };
  EXPECT_EQ(value("Address"), "10.0.0.7:1502");
  EXPECT_EQ(value("Unit"), "1");
  EXPECT_EQ(value("Resolution"), "12");
  // The read made by the open does not count as an exchange here; the first sweep does.
  EXPECT_EQ(value("Last_Exchange"), "none yet");
  rig.card->Sweep(Profile("S12"));
  // The time taken varies from run to run, so only its unit is compared.
  EXPECT_TRUE(Contains(value("Last_Exchange"), " ms")) << value("Last_Exchange");
}

// The argument is all that follows the first colon, with the URL's own colons kept. A bad URL is
// refused here, when the card is chosen and before anything is opened. A misspelt name gets the
// message that lists the choices.
TEST(ModbusBackend, ChosenFromTheTableWithItsUrl) {
  struct Case {
    const char* card;
    bool chosen;
    const char* argumentOrError;
  } cases[] = {
      {"modbus:tcp://127.0.0.1:1502?unit=2", true, "tcp://127.0.0.1:1502?unit=2"},
      {"modbus", false, "needs a URL"},
      {"modbus:", false, "needs a URL"},
      {"modbus:tcp://h:99999", false, "port '99999'"},
      {"modbas", false, "or modbus:URL for an I/O module"},
  };
  for (const Case& c : cases) {
    const acquisition::CardChoice choice = acquisition::ChooseCard(c.card);
    EXPECT_EQ(choice.backend != nullptr, c.chosen) << c.card << ": " << choice.error;
    if (c.chosen) {
      EXPECT_EQ(choice.backend->kind, acquisition::CardKind::Modbus);
      EXPECT_EQ(choice.argument, c.argumentOrError);
      EXPECT_FALSE(choice.backend->needsCapability);
    } else {
      EXPECT_TRUE(Contains(choice.error, c.argumentOrError)) << c.card << ": " << choice.error;
    }
  }
  EXPECT_TRUE(
      Contains(acquisition::CardBackendHelp(), "modbus:URL: a Modbus I/O module, URL tcp://"));
}

}  // namespace
