// The command line: the card backends, the log base, the port check, the simulated faults, the
// publishing targets, and the help.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "app/Options.h"
#include "portio/SimulatedCard.h"

namespace {

using app::Options;
using app::ParsedOptions;

TEST(Options, CardBackendsLogBaseCheckPortsAndErrors) {
  constexpr auto Run = ParsedOptions::Outcome::Run;
  constexpr auto Exit = ParsedOptions::Outcome::Exit;
  constexpr auto Error = ParsedOptions::Outcome::Error;
  constexpr auto Sim = Options::Card::Simulated;
  constexpr auto Ports = Options::Card::Ports;
  // For the outcomes Exit and Error only the outcome and the message are compared; the other
  // columns of those rows are fillers. In rows that run, the type stays S14 unless the card option
  // names another, even with the ports backend.
  struct Case {
    QStringList arguments;
    ParsedOptions::Outcome outcome;
    Options::Card card;
    const char* type;
    const char* logBase;
    // Goes with the ports backend or with no card option at all. Naming a simulated card beside it
    // is an error, although the simulated card is also the default: the parser tells a chosen card
    // from the default one.
    bool checkPorts;
    const char* message;  // a part of it
  } cases[] = {
      {{}, Run, Sim, "S14", "", false, ""},
      {{"--card", "sim:S8"}, Run, Sim, "S8", "", false, ""},
      {{"--card=sim:12"}, Run, Sim, "12", "", false, ""},
      {{"--card", "sim"}, Run, Sim, "S14", "", false, ""},
      {{"--card", "ports", "--log-base", "/data"}, Run, Ports, "S14", "/data", false, ""},
      {{"--check-ports"}, Run, Sim, "S14", "", true, ""},
      {{"--check-ports", "--card", "ports"}, Run, Ports, "S14", "", true, ""},
      {{"--check-ports", "--card", "sim:S8"}, Error, Sim, "", "", true, "--check-ports"},
      {{"--card", "sim:S9"}, Error, Sim, "", "", false, "types are S8, 12, S12 or S14"},
      {{"--card", "sim:"}, Error, Sim, "", "", false, "types are S8, 12, S12 or S14"},
      {{"--card", "sim:s14"}, Error, Sim, "", "", false, "Unknown card type 's14'"},
      {{"--card", "simS8"}, Error, Sim, "", "", false, "Unknown card backend"},
      {{"--card", "usb"}, Error, Sim, "", "", false, "Unknown card backend"},
      {{"--card"}, Error, Sim, "", "", false, "Missing value"},
      {{"--frobnicate"}, Error, Sim, "", "", false, "Unknown option"},
      {{"extra"}, Error, Sim, "", "", false, "Unexpected argument"},
      {{"--log-base", ""}, Error, Sim, "", "", false, "needs a directory"},
      {{"--trace-da", ""}, Error, Sim, "", "", false, "--trace-da needs a file"},
      {{"--help"}, Exit, Sim, "", "", false, "--check-ports"},
      {{"--version"}, Exit, Sim, "", "", false, "tavlor "},
  };
  for (const Case& c : cases) {
    // The first argument is the program's own name, as in argv, and is not parsed as an option.
    QStringList arguments = QStringList{"tavlor"} + c.arguments;
    ParsedOptions parsed = app::ParseOptions(arguments);
    const std::string label = arguments.join(' ').toStdString();
    EXPECT_EQ(parsed.outcome, c.outcome) << label;
    // An empty expected text is found in any message, so the rows without one pass here.
    EXPECT_NE(parsed.message.find(c.message), std::string::npos) << label << ": " << parsed.message;
    if (c.outcome != Run) continue;
    EXPECT_EQ(parsed.options.card, c.card) << label;
    EXPECT_EQ(parsed.options.simulatedType, c.type) << label;
    EXPECT_EQ(parsed.options.logBase, c.logBase) << label;
    EXPECT_EQ(parsed.options.checkPorts, c.checkPorts) << label;
  }
}

TEST(Options, EveryNamedSimulatedTypeIsACardType) {
  // The options and the simulated card each have their own idea of the known types. This fails
  // when a type is offered on the command line that the card does not know.
  for (const char* type : app::kSimulatedCardTypes) {
    EXPECT_TRUE(portio::SimulatedCard::IsKnownType(type)) << type;
    ParsedOptions parsed = app::ParseOptions({"tavlor", "--card", QString("sim:") + type});
    EXPECT_EQ(parsed.options.simulatedType, type);
  }
}

// Every backend comes from the one table; the Comedi test device works but is not offered.
TEST(Options, ComediBackendsFromTheTable) {
  struct Case {
    const char* card;
    const char* backend;   // the row chosen; empty for an error
    const char* argument;  // or a part of the error
  } cases[] = {
      {"comedi", "comedi", "/dev/comedi0"},
      {"comedi:/dev/comedi3", "comedi", "/dev/comedi3"},
      {"comedi-fake", "comedi-fake", ""},
      {"comedi:", "", "needs a device"},
      {"ports:1", "", "takes no argument"},
      {"comedi-fake:x", "", "takes no argument"},
      {"comedy", "", "use --card sim[:TYPE], ports or comedi[:DEVICE]"},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = app::ParseOptions({"tavlor", "--card", c.card});
    // An empty backend name marks a row that must fail; its argument column then holds a part of
    // the message.
    if (*c.backend == 0) {
      EXPECT_EQ(parsed.outcome, ParsedOptions::Outcome::Error) << c.card;
      EXPECT_NE(parsed.message.find(c.argument), std::string::npos) << parsed.message;
      continue;
    }
    // Stops here on a failed parse, since the backend pointer is followed below. Without a device
    // in the option, /dev/comedi0 is filled in.
    ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << c.card << ": " << parsed.message;
    EXPECT_EQ(parsed.options.card, Options::Card::Comedi);
    EXPECT_EQ(parsed.options.cardChoice.backend->name, c.backend);
    EXPECT_EQ(parsed.options.cardChoice.argument, c.argument);
    EXPECT_FALSE(parsed.options.cardChoice.backend->needsCapability) << "device permissions only";
  }
  const std::string help = app::ParseOptions({"tavlor", "--help"}).message;
  EXPECT_NE(help.find("comedi[:DEVICE]"), std::string::npos) << help;
  // The test backend parses like the others, as the table above shows, but must stay out of the
  // help. A search for "comedi" alone could not tell the two apart.
  EXPECT_EQ(help.find("comedi-fake"), std::string::npos) << help;
}

// The faults keep the order given; the fault text's own table is in the portio suite.
TEST(Options, SimulatedFaultsOnlyForTheSimulatedCard) {
  using Kind = portio::SensorFault::Kind;
  ParsedOptions parsed =
      app::ParseOptions({"tavlor", "--sim-fault", "heater:off@2.5", "--card", "sim:S8",
                         "--sim-fault=0:noise=0.5@1", "--sim-fault", "0:ok@1"});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.message;
  // Minutes become microseconds: 2.5 * 60 * 1000000 = 150000000. The list is not sorted by time,
  // so the heater's fault stays ahead of the two at one minute. Those two share channel and time,
  // and their order decides which comes last, here the return to Ok.
  EXPECT_EQ(
      parsed.options.simulatedFaults,
      (std::vector<portio::TimedFault>{{150'000'000, portio::HeaterFault{true}},
                                       {60'000'000, portio::ChannelFault{0, {Kind::Noise, 0.5}}},
                                       {60'000'000, portio::ChannelFault{0, {Kind::Ok}}}}));
  EXPECT_TRUE(app::ParseOptions({"tavlor"}).options.simulatedFaults.empty());
  // The message quotes the faulty text itself: in the second row the first fault is good and only
  // the second is named. The two rows with another card put the option on either side of the
  // fault, so the check cannot depend on the order given.
  const struct {
    QStringList arguments;
    const char* message;  // a part of it
  } errors[] = {
      {{"--sim-fault", "0:shut@1"}, "--sim-fault 0:shut@1: the fault must be"},
      {{"--sim-fault", "0:open@1", "--sim-fault", "0:open@-1"}, "--sim-fault 0:open@-1: MINUTES"},
      {{"--sim-fault", "17:open@1"}, "--sim-fault 17:open@1: the channel must be 0..15"},
      {{"--sim-fault", "0:open@1", "--card", "comedi"}, "--sim-fault needs the simulated card"},
      {{"--card", "ports", "--sim-fault", "heater:off@1"}, "--sim-fault needs the simulated card"},
      {{"--sim-fault", "0:open@1", "--check-ports"}, "--sim-fault needs the simulated card"},
      {{"--sim-fault"}, "Missing value after '--sim-fault'"},
  };
  for (const auto& c : errors) {
    ParsedOptions failed = app::ParseOptions(QStringList{"tavlor"} + c.arguments);
    EXPECT_EQ(failed.outcome, ParsedOptions::Outcome::Error) << c.message;
    EXPECT_NE(failed.message.find(c.message), std::string::npos) << failed.message;
  }
  const std::string help = app::ParseOptions({"tavlor", "--help"}).message;
  EXPECT_NE(help.find("--sim-fault <FAULT>"), std::string::npos) << help;
}

// The broker's URL is checked as the options are read: a refused one is a bad option.
TEST(Options, PublishTargetsAndTheirFaults) {
  // The brackets around an IPv6 address belong to the URL and not to the host, so [::1] gives the
  // host ::1. Without them the colons of the address could not be told from the one before the
  // port.
  const struct {
    QStringList arguments;
    const char* host;     // empty for an error
    const char* message;  // or a part of the error
  } cases[] = {
      {{"--publish", "mqtt://broker/plant/st1"}, "broker", ""},
      {{"--publish", "mqtt://[::1]:1884/st"}, "::1", ""},
      {{"--publish", ""}, "", "--publish: an empty URL names no broker"},
      {{"--publish=mqtt://::1/st"}, "", "--publish: an IPv6 address goes in brackets"},
      {{"--publish", "mqtt://broker/$SYS/st"}, "", "may not start with '$'"},
      {{"--publish", "mqtt://broker//st"}, "", "starts with an empty level"},
      // Bytes that are no UTF-8 reach the options as U+FFFD.
      {{"--publish", QString::fromLocal8Bit("mqtt://broker/st\xFF")}, "", "no valid UTF-8"},
      {{"--publish-ca", "ca.crt"}, "", "--publish-ca needs --publish"},
  };
  for (const auto& c : cases) {
    ParsedOptions parsed = app::ParseOptions(QStringList{"tavlor"} + c.arguments);
    const std::string label = c.arguments.join(' ').toStdString();
    if (*c.host == 0) {
      EXPECT_EQ(parsed.outcome, ParsedOptions::Outcome::Error) << label;
      EXPECT_NE(parsed.message.find(c.message), std::string::npos)
          << label << ": " << parsed.message;
      continue;
    }
    ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << label << ": " << parsed.message;
    // The target is optional and may be empty even after a good parse, so it is checked before its
    // host is read.
    ASSERT_TRUE(parsed.options.publish) << label;
    EXPECT_EQ(parsed.options.publish->host, c.host) << label;
  }
  const std::string help = app::ParseOptions({"tavlor", "--help"}).message;
  EXPECT_NE(help.find("mqtt://[::1]/PREFIX"), std::string::npos) << help;
}

TEST(Options, HelpNamesTheProgramWhateverItsPath) {
  // The path ends in another name on purpose: the help must show the fixed program name and not
  // one taken from the first argument.
  ParsedOptions parsed = app::ParseOptions({"/home/build/tests/app_test", "--help"});
  // rfind with position 0 can only match at the very start, so a result of 0 means the message
  // begins with this line.
  EXPECT_EQ(parsed.message.rfind("Usage: tavlor [options]\n", 0), 0u) << parsed.message;
  EXPECT_EQ(parsed.message.find("app_test"), std::string::npos);
  EXPECT_EQ(parsed.message.find("executable_name"), std::string::npos);
}

}  // namespace
