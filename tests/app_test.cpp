/*
 * Tests how the program reads its command line, gives up its capabilities, cleans its environment,
 * sets the clock and ends on signals. Most tests walk a table of cases and compare the result with
 * a literal expectation or a part of the message. The clock tests put recording fakes behind the
 * setter interfaces, so a local time can be followed through the conversion to UTC down to the
 * call that would set the clock. State that belongs to the whole process needs care: the
 * capability drop runs in a forked child, the time zone is swapped by a scoped object, and the
 * D-Bus test must point the system bus address at its own daemon before that bus is first used.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ClockSetter.h"
#include "app/KernelClockSetter.h"
#include "app/Options.h"
#include "app/Privileges.h"
#include "app/QtTimedateBus.h"
#include "app/ShutdownSignals.h"
#include "app/SystemClock.h"
#include "app/TimedatedClockSetter.h"
#include "portio/DirectPortIo.h"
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
  struct Case {
    QStringList arguments;
    ParsedOptions::Outcome outcome;
    Options::Card card;
    const char* type;
    const char* logBase;
    bool checkPorts;
    // For an Error or Exit row the card, type and log base columns are mere fillers, since the
    // loop goes on to the next row before it compares them. Only the outcome and this text count
    // there.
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
    // The parser expects the program's name as the first argument, as in argv, so each row is put
    // behind one.
    QStringList arguments = QStringList{"tavlor"} + c.arguments;
    ParsedOptions parsed = app::ParseOptions(arguments);
    const std::string label = arguments.join(' ').toStdString();
    EXPECT_EQ(parsed.outcome, c.outcome) << label;
    // An empty expected text is found at position 0 of any message, so the Run rows place no
    // demand on the message here.
    EXPECT_NE(parsed.message.find(c.message), std::string::npos) << label << ": " << parsed.message;
    if (c.outcome != Run) continue;
    EXPECT_EQ(parsed.options.card, c.card) << label;
    EXPECT_EQ(parsed.options.simulatedType, c.type) << label;
    EXPECT_EQ(parsed.options.logBase, c.logBase) << label;
    EXPECT_EQ(parsed.options.checkPorts, c.checkPorts) << label;
  }
}

TEST(Options, EveryNamedSimulatedTypeIsACardType) {
  // Ties two lists together: a type named in the options' table must also be known to the
  // simulated card, and must come through the parser unchanged. A name added to the first list
  // alone fails here.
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
    // The empty backend marks an error row, and the argument column then holds a part of the
    // message. In the other rows it is the device: plain "comedi" yields the default
    // "/dev/comedi0", while "comedi:/dev/comedi3" replaces it.
    if (*c.backend == 0) {
      EXPECT_EQ(parsed.outcome, ParsedOptions::Outcome::Error) << c.card;
      EXPECT_NE(parsed.message.find(c.argument), std::string::npos) << parsed.message;
      continue;
    }
    ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << c.card << ": " << parsed.message;
    EXPECT_EQ(parsed.options.card, Options::Card::Comedi);
    EXPECT_EQ(parsed.options.cardChoice.backend->name, c.backend);
    EXPECT_EQ(parsed.options.cardChoice.argument, c.argument);
    EXPECT_FALSE(parsed.options.cardChoice.backend->needsCapability) << "device permissions only";
  }
  const std::string help = app::ParseOptions({"tavlor", "--help"}).message;
  EXPECT_NE(help.find("comedi[:DEVICE]"), std::string::npos) << help;
  // The help must leave this backend out although the parser accepts it, as the third row above
  // shows.
  EXPECT_EQ(help.find("comedi-fake"), std::string::npos) << help;
}

// The faults keep the order given; the fault text's own table is in the portio suite.
TEST(Options, SimulatedFaultsOnlyForTheSimulatedCard) {
  using Kind = portio::SensorFault::Kind;
  // The faults stand on both sides of --card, so the check that the card is simulated cannot
  // depend on the order of the arguments. Times are given in minutes and kept in microseconds: 2.5
  // minutes are 150 s, hence 150'000'000. That fault stays ahead of the two at 60'000'000, so the
  // list is not sorted by time.
  ParsedOptions parsed =
      app::ParseOptions({"tavlor", "--sim-fault", "heater:off@2.5", "--card", "sim:S8",
                         "--sim-fault=0:noise=0.5@1", "--sim-fault", "0:ok@1"});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.message;
  EXPECT_EQ(
      parsed.options.simulatedFaults,
      (std::vector<portio::TimedFault>{{150'000'000, portio::HeaterFault{true}},
                                       {60'000'000, portio::ChannelFault{0, {Kind::Noise, 0.5}}},
                                       {60'000'000, portio::ChannelFault{0, {Kind::Ok}}}}));
  EXPECT_TRUE(app::ParseOptions({"tavlor"}).options.simulatedFaults.empty());
  // The message quotes the fault that was refused: in the second row the first fault is good, and
  // the text must name "0:open@-1" instead. The --check-ports row names no card, yet a simulated
  // fault is refused there too.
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
    // The publish target is optional, so its presence is asserted before the next line reads
    // through it. The assertion ends the test instead of letting it dereference nothing.
    ASSERT_TRUE(parsed.options.publish) << label;
    EXPECT_EQ(parsed.options.publish->host, c.host) << label;
  }
  const std::string help = app::ParseOptions({"tavlor", "--help"}).message;
  EXPECT_NE(help.find("mqtt://[::1]/PREFIX"), std::string::npos) << help;
}

TEST(Options, HelpNamesTheProgramWhateverItsPath) {
  ParsedOptions parsed = app::ParseOptions({"/home/build/tests/app_test", "--help"});
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test. The path given as the program's name must not show up in the usage line.
  EXPECT_EQ(parsed.message.rfind("Usage: tavlor [options]\n", 0), 0u) << parsed.message;
  EXPECT_EQ(parsed.message.find("app_test"), std::string::npos);
  EXPECT_EQ(parsed.message.find("executable_name"), std::string::npos);
}

// The lines "Name:\tvalue" of /proc/self/status.
std::map<std::string, std::string> ProcessStatus() {
  std::map<std::string, std::string> fields;
  std::ifstream status("/proc/self/status");
  // Splits at the first colon and skips the blanks after it: "CapEff:\t0000000000020000" becomes
  // the key "CapEff" with the digits as its value. A line without a colon is skipped, and a name
  // with nothing after it gets an empty value. If the file cannot be opened, the map stays empty
  // and callers see the fields as missing.
  for (std::string line; std::getline(status, line);) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t value = line.find_first_not_of(" \t", colon + 1);
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

// Bits of the child's exit code: what it found wrong after the drop, read from /proc, not from
// the routine under test.
enum DropFault {
  // Each fault has a bit of its own, so several can be reported at once. All seven add up to 127,
  // which fits into the eight bits that a parent can read from an exit code.
  kDropReported = 1,
  kEffective = 2,
  kPermitted = 4,
  kInheritable = 8,
  kAmbient = 16,
  kNoNewPrivileges = 32,
  kBounding = 64,
};

// Puts CAP_SYS_RAWIO into the inheritable and ambient sets too, when permitted holds it, so that
// every set has something to drop.
void FillInheritableAndAmbient() {
  // Version 3 of this interface passes 64 capability bits as two 32-bit halves, so the kernel
  // fills two elements and a single one would be overrun. The 0 stands for the calling thread.
  // CAP_SYS_RAWIO is bit 17 and therefore lies in data[0].
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  // An ordinary user's process does not hold the capability and goes no further. The later checks
  // still run, but with less to drop.
  if (!(data[0].permitted & (1u << CAP_SYS_RAWIO))) return;
  data[0].inheritable |= 1u << CAP_SYS_RAWIO;
  // The inheritable set has to be written first: the kernel raises an ambient capability only if
  // it is both permitted and inheritable, so the prctl below would be refused otherwise.
  if (::syscall(SYS_capset, &header, data) != 0) return;
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_SYS_RAWIO, 0, 0);
}

int DropInThisProcessAndInspect() {
  FillInheritableAndAmbient();
  auto mask = [](const std::map<std::string, std::string>& status, const char* name) {
    // The masks are hexadecimal text. A field that is missing reads as all ones, so it counts as a
    // set that still holds something and cannot pass for an empty one.
    auto field = status.find(name);
    return field == status.end() ? ~std::uint64_t{0}
                                 : std::strtoull(field->second.c_str(), nullptr, 16);
  };
  // Shrinking the bounding set takes CAP_SETPCAP in the effective set. This has to be read before
  // the drop, because afterwards the bit is gone and a full bounding set could no longer be told
  // from one that the process had no right to shrink.
  const bool couldShrinkBounding =
      mask(ProcessStatus(), "CapEff") & (std::uint64_t{1} << CAP_SETPCAP);
  // The real start-up order; the ports may well be refused here, the drop is checked regardless.
  portio::DirectPortIo::Opened opened = portio::DirectPortIo::Open("tavlor");
  // An empty text from the routine means that it found nothing left. Its answer is just one of the
  // bits: the state is read again from /proc below, so a routine that wrongly reports success is
  // still caught.
  int faults = app::DropAllCapabilities().empty() ? 0 : kDropReported;
  const auto status = ProcessStatus();
  const struct {
    const char* name;
    int fault;
  } sets[] = {{"CapEff", kEffective},
              {"CapPrm", kPermitted},
              {"CapInh", kInheritable},
              {"CapAmb", kAmbient}};
  for (const auto& set : sets)
    if (mask(status, set.name) != 0) faults |= set.fault;
  // The field is counted first because at() throws on a missing key. A missing field is a fault as
  // well.
  if (status.count("NoNewPrivs") == 0 || status.at("NoNewPrivs") != "1") faults |= kNoNewPrivileges;
  if (couldShrinkBounding && mask(status, "CapBnd") != 0) faults |= kBounding;
  return faults;
}

TEST(DropAllCapabilities, LeavesEverySetEmptyAndNoNewPrivileges) {
  // Run as root the child starts with a full set; the drop cannot be undone, hence the fork.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // The child reports through its exit code, since a failed expectation recorded in its own memory
  // would not reach the parent. It leaves with _exit so that it does not run the exit handlers or
  // flush the buffered output it inherited from the test program.
  if (child == 0) ::_exit(DropInThisProcessAndInspect());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit. A child killed by a signal fails here,
  // before its status is taken for a set of fault bits.
  ASSERT_TRUE(WIFEXITED(status));
  const int faults = WEXITSTATUS(status);
  EXPECT_FALSE(faults & kDropReported) << "the routine reported something left";
  EXPECT_FALSE(faults & kEffective) << "CapEff";
  EXPECT_FALSE(faults & kPermitted) << "CapPrm";
  EXPECT_FALSE(faults & kInheritable) << "CapInh";
  EXPECT_FALSE(faults & kAmbient) << "CapAmb";
  EXPECT_FALSE(faults & kNoNewPrivileges) << "NoNewPrivs";
  EXPECT_FALSE(faults & kBounding) << "CapBnd, though CAP_SETPCAP allowed shrinking it";
}

TEST(HeldPrivileges, NamesEverySetLeftAndAMissingNoNewPrivileges) {
  const app::CapabilityState clean{0, 0, 0, 0, 0, true};
  // The masks stand in the order effective, permitted, inheritable, ambient and bounding, followed
  // by the no-new-privileges flag. The second row fills the bounding mask and still expects no
  // complaint. Masks are printed as 16 hexadecimal digits: bit 17 is 0x20000, shown as
  // 0000000000020000. Bit 40 needs the 64-bit one, because shifting a 32-bit value that far is
  // undefined.
  struct Case {
    app::CapabilityState state;
    const char* named;  // empty: nothing is held
  } cases[] = {
      {clean, ""},
      {{0, 0, 0, 0, 0x3ffffffffff, true}, ""},
      {{1u << 17, 0, 0, 0, 0, true}, "effective 0000000000020000"},
      {{0, 1u << 17, 0, 0, 0, true}, "permitted"},
      {{0, 0, 1, 0, 0, true}, "inheritable"},
      {{0, 0, 0, std::uint64_t{1} << 40, 0, true}, "ambient 0000010000000000"},
      {{0, 0, 0, 0, 0, false}, "no-new-privileges"},
  };
  for (const Case& c : cases) {
    const std::string message = app::HeldPrivileges(c.state);
    // Rows that expect nothing need an exact comparison: searching for an empty text succeeds in
    // every message and would hide a false report.
    if (*c.named == '\0') {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(c.named), std::string::npos) << c.named << ": " << message;
    }
  }
}

TEST(CleanEnvironmentForSecureExecution, RemovesCodeLoadingVariablesOnlyInSecureMode) {
  const char* loaders[] = {"QT_PLUGIN_PATH",    "QT_QPA_PLATFORM_PLUGIN_PATH",
                           "QT_QPA_PLATFORM",   "QT_QPA_PLATFORMTHEME",
                           "QT_STYLE_OVERRIDE", "QML2_IMPORT_PATH",
                           "QML_IMPORT_PATH",   "QT_QPA_GENERIC_PLUGINS",
                           "GTK_MODULES",       "LIBGL_DRIVERS_PATH"};
  for (bool secure : {false, true}) {
    // The variables are set anew in each round, overwriting old values, so the secure round starts
    // with all of them present. The round with false comes first and shows that an ordinary run
    // keeps them.
    for (const char* name : loaders) ::setenv(name, "/tmp/elsewhere", 1);
    ::setenv("TAVLOR_UNRELATED", "kept", 1);
    app::CleanEnvironmentForSecureExecution(secure);
    for (const char* name : loaders)
      EXPECT_EQ(std::getenv(name) != nullptr, !secure) << name << (secure ? " kept" : " removed");
    EXPECT_STREQ(std::getenv("TAVLOR_UNRELATED"), "kept");
  }
  ::unsetenv("TAVLOR_UNRELATED");
}

// The process's time zone for one test; mktime and localtime read TZ.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    // The old value is copied into a string because the setenv that follows may invalidate the
    // pointer getenv returned. The tzset after it makes the C library take up the new zone at
    // once.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Puts back the old value or removes the variable, then reloads the zone, so later tests see the
  // zone the process started with. Since the environment belongs to the whole process, two of
  // these must end in the reverse order of their start.
  ~LocalZone() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Empty optional: TZ was not set at all. That differs from TZ set to an empty text, which is a
  // value of its own and is restored as such.
  std::optional<std::string> old_;
};

// A POSIX rule, spelled out so that no zone database is needed. The offset counts westward, so
// CET-1 is one hour ahead of UTC. Summer time runs from the last Sunday in March, at 02:00 by
// default, to the last Sunday in October at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Microseconds since 1/1/1970 of a UTC date and time.
std::int64_t UtcMicros(const core::LocalDateTime& utc) {
  return core::SecondsFromCivil(utc) * 1000000;
}

TEST(UtcMicrosFromLocal, SummerTimeSkippedAndRepeatedHours) {
  struct Case {
    const char* zone;
    core::LocalDateTime local;
    // No value means that the local time does not exist because the clocks jump over it. Otherwise
    // the offset of the zone is taken off: 12:00 on 15 July in Central Europe is two hours ahead,
    // hence 10:00 UTC, and 12:00 on 15 January in New Zealand is 13 hours ahead, hence 23:00 UTC
    // on the day before.
    std::optional<core::LocalDateTime> utc;
  } cases[] = {
      {"UTC0", {1970, 1, 1, 0, 0, 0}, core::LocalDateTime{1970, 1, 1, 0, 0, 0}},
      // mktime's -1 is here a real instant.
      {"UTC0", {1969, 12, 31, 23, 59, 59}, core::LocalDateTime{1969, 12, 31, 23, 59, 59}},
      {kCentralEurope, {2027, 1, 15, 12, 0, 0}, core::LocalDateTime{2027, 1, 15, 11, 0, 0}},
      {kCentralEurope, {2027, 7, 15, 12, 0, 0}, core::LocalDateTime{2027, 7, 15, 10, 0, 0}},
      // 28 March 2027: 02:00 becomes 03:00.
      {kCentralEurope, {2027, 3, 28, 1, 59, 59}, core::LocalDateTime{2027, 3, 28, 0, 59, 59}},
      {kCentralEurope, {2027, 3, 28, 2, 30, 0}, std::nullopt},
      {kCentralEurope, {2027, 3, 28, 3, 0, 0}, core::LocalDateTime{2027, 3, 28, 1, 0, 0}},
      // 31 October 2027: 03:00 becomes 02:00; the first 02:30 is still summer time.
      {kCentralEurope, {2027, 10, 31, 2, 30, 0}, core::LocalDateTime{2027, 10, 31, 0, 30, 0}},
      {kCentralEurope, {2027, 10, 31, 3, 0, 0}, core::LocalDateTime{2027, 10, 31, 2, 0, 0}},
      {"EST5EDT,M3.2.0,M11.1.0",
       {2027, 11, 7, 1, 30, 0},
       core::LocalDateTime{2027, 11, 7, 5, 30, 0}},
      {"EST5EDT,M3.2.0,M11.1.0", {2027, 3, 14, 2, 30, 0}, std::nullopt},
      // Summer in January in the south.
      {"NZST-12NZDT,M9.5.0,M4.1.0/3",
       {2027, 1, 15, 12, 0, 0},
       core::LocalDateTime{2027, 1, 14, 23, 0, 0}},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3",
       {2027, 7, 15, 12, 0, 0},
       core::LocalDateTime{2027, 7, 15, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Lives for one row, so each conversion runs in its own zone and the former one is back before
    // the next row begins.
    LocalZone zone(c.zone);
    const std::string label = std::string(c.zone) + " " + core::UsDateTimeText(c.local);
    std::optional<std::int64_t> micros = app::UtcMicrosFromLocal(c.local);
    // Must hold before the values are compared: with a value on one side alone, the dereference
    // below would read an empty optional.
    ASSERT_EQ(micros.has_value(), c.utc.has_value()) << label;
    if (c.utc) {
      EXPECT_EQ(*micros, UtcMicros(*c.utc)) << label;
    }
  }
}

// A setter with a fixed answer that remembers what it was asked.
class FakeSetter : public app::ClockSetter {
 public:
  explicit FakeSetter(app::ClockSetting answer = app::ClockSetting::Done()) : answer_(answer) {}
  app::ClockSetting SetLocal(const core::LocalDateTime& time) override {
    asked.push_back(time);
    return answer_;
  }
  // Grows with each call, whether the answer is success or refusal, so its size tells how often
  // the setter was reached.
  std::vector<core::LocalDateTime> asked;

 private:
  app::ClockSetting answer_;
};

TEST(ClockSetterChain, TheFirstThatSetsTheClockEndsTheChain) {
  const core::LocalDateTime time{2027, 7, 15, 12, 0, 0};
  // The chain gets pointers to these setters, so they have to outlive it. The first refuses, the
  // second succeeds, and the third must then not be asked at all.
  FakeSetter refusing(app::ClockSetting::Refused("kernel: no")), setting, unused;
  app::ClockSetterChain chain({&refusing, &setting, &unused});
  EXPECT_TRUE(chain.SetLocal(time).set);
  EXPECT_EQ(refusing.asked.size(), 1u);
  EXPECT_EQ(setting.asked, std::vector{time});
  EXPECT_TRUE(unused.asked.empty());

  FakeSetter alsoRefusing(app::ClockSetting::Refused("bus: no"));
  app::ClockSetting refused = app::ClockSetterChain({&refusing, &alsoRefusing}).SetLocal(time);
  EXPECT_FALSE(refused.set);
  // When all refuse, the reasons are joined in the order of the chain, so the user learns why each
  // way failed. A chain without setters also counts as a failure, as the next line shows.
  EXPECT_EQ(refused.refusal, "kernel: no; bus: no");
  EXPECT_FALSE(app::ClockSetterChain({}).SetLocal(time).set);
}

TEST(SystemClock, SettingTheDateKeepsTheTimeOfDayAndTheTimeKeepsTheDate) {
  LocalZone zone(kCentralEurope);
  // 12:00:00 summer time.
  const std::time_t noon = static_cast<std::time_t>(UtcMicros({2027, 7, 15, 10, 0, 0}) / 1000000);
  FakeSetter setter;
  std::vector<std::string> told;
  app::SystemClock clock(
      setter, [noon] { return noon; }, [&told](const std::string& why) { told.push_back(why); });
  EXPECT_EQ(clock.Now(), (core::LocalDateTime{2027, 7, 15, 12, 0, 0}));
  EXPECT_TRUE(clock.SetDate(1997, 12, 24));
  EXPECT_TRUE(clock.SetTime(13, 45, 0));
  // Each request fills in the missing half from the injected present, 12:00:00 on 15 July 2027.
  // The second one carries 2027 and not 1997 because the fake setter does not move that present.
  EXPECT_EQ(setter.asked,
            (std::vector<core::LocalDateTime>{{1997, 12, 24, 12, 0, 0}, {2027, 7, 15, 13, 45, 0}}));
  // No real date or time never reaches the system.
  EXPECT_FALSE(clock.SetDate(1997, 2, 30));
  EXPECT_FALSE(clock.SetTime(24, 0, 0));
  EXPECT_EQ(setter.asked.size(), 2u);
  // An impossible date or time is answered with false alone: the callback is kept for refusals
  // that come from the setter.
  EXPECT_TRUE(told.empty());
}

TEST(SystemClock, ARefusalIsFalseAndTold) {
  FakeSetter setter(
      app::ClockSetting::Refused("systemd-timedated: Automatic time synchronization is enabled"));
  std::vector<std::string> told;
  app::SystemClock clock(
      setter, [] { return std::time_t{0}; },
      [&told](const std::string& why) { told.push_back(why); });
  EXPECT_FALSE(clock.SetDate(1997, 12, 24));
  EXPECT_FALSE(clock.SetTime(13, 45, 0));
  // Each refused call is told once, with the setter's own words unchanged, hence the same text
  // twice.
  EXPECT_EQ(told, (std::vector<std::string>(
                      2, "systemd-timedated: Automatic time synchronization is enabled")));
}

// The two system calls of the kernel's way, with the answers a test chooses.
struct FakeKernel {
  bool holdsSysTime = true;
  int error = 0;
  // Holds the times passed to the clock call. They are recorded before the error is returned, so a
  // refused call counts too.
  std::vector<timespec> set;

  // Both functions capture this object by its address, so it must stay alive and in place as long
  // as a setter uses them.
  app::KernelClockSetter::System System() {
    return {[this] { return holdsSysTime; },
            [this](const timespec& time) {
              set.push_back(time);
              return error;
            }};
  }
};

TEST(KernelClockSetter, SetsTheUtcSecondOnlyWithCapSysTime) {
  LocalZone zone(kCentralEurope);
  const core::LocalDateTime noon{2027, 7, 15, 12, 0, 0};
  const std::time_t noonUtc =
      static_cast<std::time_t>(UtcMicros({2027, 7, 15, 10, 0, 0}) / 1000000);

  FakeKernel kernel;
  EXPECT_TRUE(app::KernelClockSetter(kernel.System()).SetLocal(noon).set);
  ASSERT_EQ(kernel.set.size(), 1u);
  EXPECT_EQ(kernel.set[0].tv_sec, noonUtc);
  EXPECT_EQ(kernel.set[0].tv_nsec, 0);

  struct Case {
    const char* what;
    bool holdsSysTime;
    int error;
    core::LocalDateTime time;
    const char* refusal;  // a part of it
    // Tells where the refusal happens. Without the capability, or for a skipped hour, the kernel
    // must not be asked, so 0 calls are expected; EPERM comes from the kernel itself and takes 1
    // call.
    std::size_t calls;
  } cases[] = {
      {"without the capability", false, 0, noon, "CAP_SYS_TIME", 0},
      {"refused by the kernel", true, EPERM, noon, "Operation not permitted", 1},
      {"in the skipped hour", true, 0, {2027, 3, 28, 2, 30, 0}, "no such local time", 0},
  };
  for (const Case& c : cases) {
    FakeKernel refusing{c.holdsSysTime, c.error, {}};
    app::ClockSetting setting = app::KernelClockSetter(refusing.System()).SetLocal(c.time);
    EXPECT_FALSE(setting.set) << c.what;
    EXPECT_NE(setting.refusal.find(c.refusal), std::string::npos)
        << c.what << ": " << setting.refusal;
    EXPECT_EQ(refusing.set.size(), c.calls) << c.what;
  }
}

TEST(KernelClockSetter, TheRealCheckReadsTheEffectiveSet) {
  std::map<std::string, std::string> status = ProcessStatus();
  ASSERT_EQ(status.count("CapEff"), 1u);
  // The shift binds tighter than the &, so this moves the bit for CAP_SYS_TIME down to position 0
  // and then isolates it. The expectation follows what /proc says, so the test holds for
  // privileged and ordinary users alike.
  const bool held = std::strtoull(status["CapEff"].c_str(), nullptr, 16) >> CAP_SYS_TIME & 1u;
  EXPECT_EQ(app::KernelClockSetter::Real().holdsSysTime(), held);
}

// systemd-timedated's answers, chosen by a test.
class FakeTimedateBus : public app::TimedateBus {
 public:
  struct Call {
    std::int64_t usecUtc;
    bool relative;
    bool interactive;
  };
  Reply SetTime(std::int64_t usecUtc, bool relative, bool interactive) override {
    calls.push_back({usecUtc, relative, interactive});
    return reply;
  }
  // Left as it is, the error name is empty, which the setter takes as success.
  Reply reply;
  std::vector<Call> calls;
};

TEST(TimedatedClockSetter, AsksForTheAbsoluteUtcInstantInteractively) {
  LocalZone zone(kCentralEurope);
  FakeTimedateBus bus;
  EXPECT_TRUE(app::TimedatedClockSetter(bus).SetLocal({2027, 10, 31, 3, 0, 0}).set);
  ASSERT_EQ(bus.calls.size(), 1u);
  EXPECT_EQ(bus.calls[0].usecUtc, UtcMicros({2027, 10, 31, 2, 0, 0}));
  EXPECT_FALSE(bus.calls[0].relative);
  EXPECT_TRUE(bus.calls[0].interactive);

  EXPECT_FALSE(app::TimedatedClockSetter(bus).SetLocal({2027, 3, 28, 2, 30, 0}).set);
  // The count is still 1 from the call before: the conversion finds no UTC instant for 02:30 on
  // that day, so nothing may be sent.
  EXPECT_EQ(bus.calls.size(), 1u) << "a skipped local time was sent";
}

TEST(TimedatedClockSetter, AnErrorReplyIsARefusal) {
  const app::TimedateBus::Reply errors[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Automatic time synchronization is enabled"},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       "Interactive authentication required."},
      {"org.freedesktop.DBus.Error.ServiceUnknown", ""},
  };
  for (const app::TimedateBus::Reply& error : errors) {
    FakeTimedateBus bus;
    bus.reply = error;
    app::ClockSetting setting = app::TimedatedClockSetter(bus).SetLocal({2027, 1, 15, 12, 0, 0});
    EXPECT_FALSE(setting.set) << error.errorName;
    // The third error carries no message, and the refusal must then give the error's name so that
    // the user is not left without a reason.
    const std::string& why = error.errorMessage.empty() ? error.errorName : error.errorMessage;
    EXPECT_NE(setting.refusal.find(why), std::string::npos) << setting.refusal;
  }
}

// A stand-in for systemd-timedated on a private bus: remembers each call and answers with
// the error a test chooses (none: success).
class FakeTimedated : public QDBusVirtualObject {
 public:
  // Returning true tells Qt that the message has been dealt with, so it sends no error reply of
  // its own beside the one sent here.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    calls.push_back(message);
    connection.send(errorName.isEmpty() ? message.createReply()
                                        : message.createErrorReply(errorName, errorMessage));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  QString errorName, errorMessage;
  std::vector<QDBusMessage> calls;
};

// A dbus-daemon of this test's own, stopped at the end.
class PrivateBus {
 public:
  // Starts the daemon with its standard output on a pipe and reads the address it prints. If its
  // files are missing, or the pipe, the fork or the exec fails, the address stays empty and the
  // caller can skip its test.
  PrivateBus() {
    const std::filesystem::path daemon = "/usr/bin/dbus-daemon";
    const std::filesystem::path config = "/usr/share/dbus-1/session.conf";
    if (!std::filesystem::exists(daemon) || !std::filesystem::exists(config)) return;
    int output[2];
    if (::pipe(output) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(output[1], 1);
      // Its complaints about this machine's limits are not this test's concern.
      if (int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, 2);
      ::close(output[0]);
      ::execl(daemon.c_str(), "dbus-daemon", "--config-file", config.c_str(), "--nofork",
              "--nopidfile", "--print-address", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(output[1]);
    char buffer[512];
    // The address may arrive in pieces, so reading goes on until the newline. The parent's copy of
    // the write end has to be closed before this: otherwise a daemon that dies without printing
    // would leave the read waiting for good instead of giving end of file.
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
      address_.append(buffer, static_cast<std::size_t>(got));
      if (address_.find('\n') != std::string::npos) break;
    }
    ::close(output[0]);
    if (std::size_t end = address_.find('\n'); end != std::string::npos) address_.resize(end);
  }
  ~PrivateBus() {
    // Covers a daemon that was not started. Passing -1 or 0 to kill would signal a whole range of
    // processes instead of one child.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

TEST(QtTimedateBus, CallsSetTimeOnTheSystemBusAndPassesItsErrorsOn) {
  // Declared first and so destroyed last: the daemon is still running while the application and
  // the service connection below are torn down.
  PrivateBus privateBus;
  if (privateBus.Address().empty()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  // The system bus of this process is the private one: it is read once, at the first use.
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus.Address().c_str(), 1);
  int argc = 1;
  char name[] = "app_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  // A second connection under its own name plays the service, apart from the system bus connection
  // that the code under test uses.
  QDBusConnection service =
      QDBusConnection::connectToBus(QString::fromStdString(privateBus.Address()), "timedated");
  ASSERT_TRUE(service.isConnected());
  FakeTimedated timedated;
  ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/timedate1", &timedated));
  ASSERT_TRUE(service.registerService("org.freedesktop.timedate1"));
  // Never the machine's own timedated.
  ASSERT_EQ(
      QDBusConnection::systemBus().interface()->serviceOwner("org.freedesktop.timedate1").value(),
      service.baseService());

  app::QtTimedateBus bus;
  app::TimedateBus::Reply reply = bus.SetTime(1234567890123456, false, true);
  EXPECT_EQ(reply.errorName, "") << reply.errorMessage;
  ASSERT_EQ(timedated.calls.size(), 1u);
  // Refers into the vector of recorded calls. The next SetTime appends to it and may move its
  // elements, so this reference is used only up to that point.
  const QDBusMessage& call = timedated.calls[0];
  EXPECT_EQ(call.interface(), "org.freedesktop.timedate1");
  EXPECT_EQ(call.member(), "SetTime");
  // A signed 64-bit integer and two booleans in D-Bus notation. The time sent does not fit into 32
  // bits, so a narrower type on the way would change it.
  EXPECT_EQ(call.signature(), "xbb");
  ASSERT_EQ(call.arguments().size(), 3);
  EXPECT_EQ(call.arguments()[0].toLongLong(), 1234567890123456);
  EXPECT_FALSE(call.arguments()[1].toBool());
  EXPECT_TRUE(call.arguments()[2].toBool());
  // This flag sits in the message header and is separate from the third argument: both have to be
  // set for the user to be asked for authorization.
  EXPECT_TRUE(call.isInteractiveAuthorizationAllowed());

  timedated.errorName = "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";
  timedated.errorMessage = "Automatic time synchronization is enabled";
  reply = bus.SetTime(0, false, true);
  EXPECT_EQ(reply.errorName, "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
  EXPECT_EQ(reply.errorMessage, "Automatic time synchronization is enabled");

  service.unregisterService("org.freedesktop.timedate1");
  // With the name given up nobody owns it, so this error comes from the bus and not from the fake.
  // It must reach the caller in the same way.
  reply = bus.SetTime(0, false, true);
  EXPECT_EQ(reply.errorName, "org.freedesktop.DBus.Error.ServiceUnknown");
  QDBusConnection::disconnectFromBus("timedated");
}

// Every way the program can be asked to end by a signal.
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Signals blocked by whatever started the program reach it all the same.
TEST(ShutdownSignals, AnInheritedMaskDoesNotKeepThemOut) {
  sigset_t blocked, now;
  sigemptyset(&blocked);
  for (int signal : kShutdownSignals) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  {
    app::ShutdownSignals shutdownSignals([] {});
    // With a null new set this changes nothing and just reads the present mask, whatever the first
    // argument says.
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    for (int signal : kShutdownSignals) EXPECT_FALSE(sigismember(&now, signal)) << signal;
  }
}

TEST(ShutdownSignals, EachShutsDownFromTheEventLoop) {
  int argc = 1;
  char name[] = "app_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  using Afterwards = app::ShutdownSignals::Afterwards;
  struct Case {
    Afterwards afterwards;
    // The handler that must be in place once the object is gone: the default action or ignoring
    // the signal.
    void (*left)(int);
  } cases[] = {{Afterwards::Default, SIG_DFL}, {Afterwards::Ignored, SIG_IGN}};
  for (const Case& c : cases) {
    int shutdowns = 0;
    {
      app::ShutdownSignals shutdownSignals(
          [&] {
            ++shutdowns;
            QCoreApplication::quit();
          },
          c.afterwards);
      // Asserted because, without its handlers, the first signal raised below would end the whole
      // test program.
      ASSERT_TRUE(shutdownSignals.Installed());
      for (int signal : kShutdownSignals) {
        const int before = shutdowns;
        std::raise(signal);
        EXPECT_EQ(shutdowns, before);  // nothing runs inside the handler
        // A limit on the wait: if the signal gets lost, the loop ends with 1 after five seconds
        // and the next line fails, where it would otherwise hang.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QCoreApplication::exec(), 0) << signal;
        EXPECT_EQ(shutdowns, before + 1);
      }
    }
    for (int signal : kShutdownSignals) {
      struct sigaction now = {};
      sigaction(signal, nullptr, &now);
      EXPECT_EQ(now.sa_handler, c.left) << signal;
      std::signal(signal, SIG_DFL);  // for the next case
    }
  }
}

TEST(ShutdownSignals, SignalsDuringTheShutdownNeitherEndNorInterruptIt) {
  int argc = 1;
  char name[] = "app_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  int started = 0;
  int finished = 0;
  app::ShutdownSignals shutdownSignals([&] {
    // Shows that runs do not nest. If a signal raised below started another run at once, that run
    // would find started at 2 with finished still at 0, and 2 is not 0 + 1.
    EXPECT_EQ(++started, finished + 1);
    for (int signal : kShutdownSignals) std::raise(signal);  // as if between the two outputs
    ++finished;
    QCoreApplication::exit(0);
  });
  // Raised before the loop runs, so the request has to be kept until exec can act on it.
  std::raise(SIGTERM);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  // The signals raised during the shutdown may lead to further complete runs before the loop ends,
  // so the exact number is left open. What counts is that each run begun was also finished.
  EXPECT_GE(finished, 1);
  EXPECT_EQ(started, finished);
}

}  // namespace
