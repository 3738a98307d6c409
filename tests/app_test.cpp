#include <gtest/gtest.h>

#include <cerrno>

#include "app/Options.h"
#include "portio/DirectPortIo.h"

namespace {

using app::Options;
using app::ParsedOptions;

TEST(Options, CardBackendsLogBaseHelpAndErrors) {
  struct Case {
    QStringList arguments;
    ParsedOptions::Outcome outcome;
    Options::Card card;
    const char* type;
    const char* logBase;
    const char* message;  // a part of it
  } cases[] = {
      {{}, ParsedOptions::Outcome::Run, Options::Card::Simulated, "S14", "", ""},
      {{"--card", "sim:S8"}, ParsedOptions::Outcome::Run, Options::Card::Simulated, "S8", "", ""},
      {{"--card=sim:12"}, ParsedOptions::Outcome::Run, Options::Card::Simulated, "12", "", ""},
      {{"--card", "sim"}, ParsedOptions::Outcome::Run, Options::Card::Simulated, "S14", "", ""},
      {{"--card", "ports", "--log-base", "/data"},
       ParsedOptions::Outcome::Run,
       Options::Card::Ports,
       "S14",
       "/data",
       ""},
      {{"--card", "sim:S9"},
       ParsedOptions::Outcome::Error,
       Options::Card::Simulated,
       "S9",
       "",
       "Unknown card type"},
      {{"--card", "usb"},
       ParsedOptions::Outcome::Error,
       Options::Card::Simulated,
       "S14",
       "",
       "Unknown card backend"},
      {{"--card"},
       ParsedOptions::Outcome::Error,
       Options::Card::Simulated,
       "S14",
       "",
       "Missing value"},
      {{"--frobnicate"},
       ParsedOptions::Outcome::Error,
       Options::Card::Simulated,
       "S14",
       "",
       "Unknown option"},
      {{"extra"},
       ParsedOptions::Outcome::Error,
       Options::Card::Simulated,
       "S14",
       "",
       "Unexpected argument"},
      {{"--log-base", ""},
       ParsedOptions::Outcome::Error,
       Options::Card::Simulated,
       "S14",
       "",
       "needs a directory"},
      {{"--help"}, ParsedOptions::Outcome::Exit, Options::Card::Simulated, "S14", "", "--log-base"},
      {{"--version"}, ParsedOptions::Outcome::Exit, Options::Card::Simulated, "S14", "", "tavlor "},
  };
  for (const Case& c : cases) {
    QStringList arguments = QStringList{"tavlor"} + c.arguments;
    ParsedOptions parsed = app::ParseOptions(arguments);
    const std::string label = arguments.join(' ').toStdString();
    EXPECT_EQ(parsed.outcome, c.outcome) << label;
    EXPECT_NE(parsed.message.find(c.message), std::string::npos) << label << ": " << parsed.message;
    if (c.outcome != ParsedOptions::Outcome::Run) continue;
    EXPECT_EQ(parsed.options.card, c.card) << label;
    EXPECT_EQ(parsed.options.simulatedType, c.type) << label;
    EXPECT_EQ(parsed.options.logBase, c.logBase) << label;
  }
}

TEST(DirectPortIo, RefusalNamesTheCapabilityAndTheSetcapCommand) {
  for (int error : {EPERM, ENOSYS, EINVAL}) {
    std::string message = portio::DirectPortIo::RefusalMessage(error, "/usr/bin/tavlor");
    EXPECT_NE(message.find("CAP_SYS_RAWIO"), std::string::npos);
    EXPECT_NE(message.find("sudo setcap cap_sys_rawio+ep /usr/bin/tavlor"), std::string::npos);
  }
}

}  // namespace
