// Publishing to a real mosquitto of the test's own: the log events as adcx.log holds them,
// the state retained again after the broker came back, the last will of a killed program, TLS
// with a throwaway CA, a wrong password refused, and log files byte for byte the same with a
// broker killed in the middle of a run.

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "publish/Publisher.h"
#include "tests/support/Broker.h"
#include "tools/ScriptRunner.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Broker;
using testsupport::Subscriber;

// A Masterfile from 10:00:10 in 2 s steps, channels 0 to 3 logged, the logger started.
const char* kComposeAndStart = R"(clock 5/20/2027 10:00:00
counts 0 8192
counts 3 4096
start
type Tavlor1.Text2 "10:00:10 AM"
leave Tavlor1.Text2
type Tavlor1.Text3 20
leave Tavlor1.Text3
type Tavlor1.Text4 2
click Tavlor1.Label76
type Tavlor1.Text11 "10:10:00 AM"
leave Tavlor1.Text11
type Tavlor1.Text12 80
click Tavlor1.Label62
click Tavlor1.Label30
menu Tavlor1.Start_logger
tick 20
)";

// The files under tavlor1/logg/ that a run with a broken link must leave the same as a run that
// never published.
const char* kLogFiles[] = {"MasterAD.log", "masterlg.log", "mastlg.log", "adc0.log", "adcx.log"};

// Opened as binary so that line ends come through unchanged, which the byte for byte comparison
// relies on. A file that cannot be opened gives an empty string, not an error.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Splits at each newline and drops one carriage return before it: "a\r\nb\r\n" gives "a" and "b",
// with no empty entry after the last newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The value of "key":"..." or "key":number in a flat part of a JSON text.
std::vector<std::string> Values(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  // The opening quote is part of the mark, so a longer key that merely ends in this one does not
  // match.
  const std::string mark = "\"" + key + "\":";
  // Each match adds one value, in the order of the text, so a key that repeats, as "text" does for
  // the fields of a log event, gives a list.
  for (std::size_t at = json.find(mark); at != std::string::npos; at = json.find(mark, at + 1)) {
    std::size_t from = at + mark.size();
    // A quoted value ends at the next quote, so escaped quotes inside it are not handled. A bare
    // value ends at a comma or closing brace: from "seq":7, comes 7.
    if (json[from] == '"') {
      const std::size_t end = json.find('"', from + 1);
      values.push_back(json.substr(from + 1, end - from - 1));
    } else {
      values.push_back(json.substr(from, json.find_first_of(",}", from) - from));
    }
  }
  return values;
}

// A program under tavlor-script's runner, publishing; the status texts the runner shows.
struct PublishingRun {
  // The settings come in by value, and the prefix and both retry times are overwritten whatever
  // the caller passed. Short retries let a restarted broker be found again within a test's
  // patience.
  explicit PublishingRun(publish::Target target, publish::PublisherSettings settings = {})
      : where(publish::Describe(target)) {
    settings.prefix = target.prefix;
    settings.firstRetry = 50ms;
    settings.longestRetry = 200ms;
    publisher = std::make_unique<publish::Publisher>(testsupport::MqttTransport(target), settings);
    // Set before Start, so that the first connection attempt already has somewhere to report. Each
    // report is kept twice: as data for the tests and as text for the runner.
    publisher->OnReport([this](const publish::LinkReport& report) {
      std::lock_guard lock(mutex);
      reports.push_back(report);
      texts.push_back(publish::ReportText(report, where));
    });
    // Hands out one unseen text a call, oldest first, and nothing once `shown` has caught up with
    // `texts`.
    runner.ReportTo(publisher.get(), [this]() -> std::optional<std::string> {
      std::lock_guard lock(mutex);
      if (shown == texts.size()) return std::nullopt;
      return texts[shown++];
    });
    publisher->Start();
  }
  tools::ScriptResult Run(const std::string& scenario) { return runner.Run(scenario); }
  // Polls up to 1000 times, 10 ms apart, so it gives up after about ten seconds. It waits for
  // either state: pass false to wait for the link to be lost.
  bool WaitConnected(bool connected) {
    for (int i = 0; i < 1000; ++i) {
      if (publisher->Snapshot().connected == connected) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // Returns a copy made under the lock, so a test can go through it while further reports come in.
  std::vector<publish::LinkReport> Reports() {
    std::lock_guard lock(mutex);
    return reports;
  }
  std::string LogFile(const std::string& name) const {
    return FileText(base.Path() + "/tavlor1/logg/" + name);
  }

  std::string where;
  testsupport::TemporaryDirectory base;
  std::ostringstream out;
  // Its initializer uses `base` and `out`, so both must stay declared above it.
  tools::ScriptRunner runner{base.Path(), out};
  std::unique_ptr<publish::Publisher> publisher;
  std::mutex mutex;
  std::vector<publish::LinkReport> reports;
  std::vector<std::string> texts;
  std::size_t shown = 0;
};

// User, password and TLS keep their defaults; tests that need them set them on the returned
// target.
publish::Target Plain(int port, const std::string& prefix) {
  publish::Target target;
  target.host = "127.0.0.1";
  target.port = port;
  target.prefix = prefix;
  return target;
}

TEST(Broker, EveryLogEventArrivesOnceWithTheValuesOfAdcxLog) {
  Broker broker;
  ASSERT_TRUE(broker.Start());
  Subscriber subscriber(broker.Port(), "st1/#", "st1/probe");
  ASSERT_TRUE(subscriber.Ready());
  PublishingRun run(Plain(broker.Port(), "st1"));
  tools::ScriptResult result = run.Run(std::string(kComposeAndStart) + "run 60s\n");
  ASSERT_EQ(result.failed + result.errors, 0) << run.out.str();
  // Stopping comes before the counts are taken; it also brings the "offline" status awaited below.
  run.publisher->Stop();
  const std::vector<std::string> adcx = Lines(run.LogFile("adcx.log"));
  ASSERT_GE(adcx.size(), 10u);
  ASSERT_TRUE(subscriber.WaitFor("st1/log", adcx.size()));
  const std::vector<std::string> events = subscriber.Payloads("st1/log");
  ASSERT_EQ(events.size(), adcx.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    // The record's fields: the time in its first two columns, then one a column.
    std::istringstream record(adcx[i].substr(28));
    std::vector<std::string> fields;
    for (std::string field; record >> field;) fields.push_back(field);
    // The time is padded with blanks to 28 columns in the file but not in the event, so the
    // padding is cut off before comparing.
    std::string time = adcx[i].substr(0, 28);
    time.erase(time.find_last_not_of(' ') + 1);
    // Sequence numbers start at 1: the event at index 0 belongs to the first line of adcx.log and
    // carries "1".
    EXPECT_EQ(Values(events[i], "seq"), std::vector<std::string>{std::to_string(i + 1)});
    EXPECT_EQ(Values(events[i], "timeText"), std::vector<std::string>{time}) << events[i];
    std::vector<std::string> texts = Values(events[i], "text");
    EXPECT_EQ(texts, fields) << events[i] << "\n" << adcx[i];
  }
  EXPECT_TRUE(subscriber.WaitForPayload("st1/status", "offline"));
  // Exactly one of each: a link that dropped and came back during the run would show up here as
  // more entries.
  EXPECT_EQ(subscriber.Payloads("st1/status"), (std::vector<std::string>{"online", "offline"}));
  EXPECT_TRUE(run.Reports().empty());
}

TEST(Broker, KilledAndBackMidRunTheFilesAreTheSameAndPublishingResumes) {
  Broker broker;
  ASSERT_TRUE(broker.Start());
  PublishingRun run(Plain(broker.Port(), "st2"));
  ASSERT_TRUE(run.WaitConnected(true));
  testsupport::TemporaryDirectory quietBase;
  std::ostringstream quietOut;
  // The yardstick: a runner with no publisher goes through the same three parts, in a single call,
  // into a directory of its own.
  tools::ScriptRunner quiet(quietBase.Path(), quietOut);
  const std::string parts[] = {std::string(kComposeAndStart) + "run 20s\n", "run 20s\n",
                               "run 20s\nmenu Tavlor1.Stop_logger\ntick\n"};
  quiet.Run(parts[0] + parts[1] + parts[2]);

  run.Run(parts[0]);
  broker.Kill();
  // The second part must not start until the loss has been noticed, so that it is logged with the
  // link down throughout.
  ASSERT_TRUE(run.WaitConnected(false));
  run.Run(parts[1]);
  EXPECT_NE(run.runner.Run("print Tavlor1.Label48\n").failed, 1);
  EXPECT_NE(run.out.str().find("is out of reach"), std::string::npos) << run.out.str();
  ASSERT_TRUE(broker.Start());
  ASSERT_TRUE(run.WaitConnected(true));
  // A broker that starts afresh holds no retained state: it is sent again.
  Subscriber retained(broker.Port(), "st2/state/#", "");
  ASSERT_TRUE(retained.WaitFor("st2/state/card", 1)) << ::testing::PrintToString(retained.Process().Lines());
  // The logger is still running at this point, because only the third part contains Stop_logger.
  EXPECT_EQ(retained.Payloads("st2/state/logger"), std::vector<std::string>{"logging"});
  // Subscribed before the third part runs, so that its events are seen as they are published.
  Subscriber events(broker.Port(), "st2/log", "st2/log");
  ASSERT_TRUE(events.Ready());
  run.Run(parts[2]);
  run.publisher->Stop();

  for (const char* name : kLogFiles)
    EXPECT_EQ(run.LogFile(name), FileText(quietBase.Path() + "/tavlor1/logg/" + name)) << name;
  // Published again after the broker came back: the events of the last part, numbered on.
  const std::size_t lines = Lines(run.LogFile("adcx.log")).size();
  // The line count is the last event's number, since numbering starts at 1 and goes on through the
  // outage. The comma ends the number: without it, 12 would also be found in 120.
  const std::string last = "\"seq\":" + std::to_string(lines) + ",";
  EXPECT_TRUE(events.Process().WaitForLines([&](const std::vector<std::string>& seen) {
    return !seen.empty() && seen.back().find(last) != std::string::npos;
  })) << ::testing::PrintToString(events.Process().Lines());
  EXPECT_GE(events.Payloads("st2/log").size(), 1u + 4u);
  std::vector<publish::LinkReport> reports = run.Reports();
  // One report for the loss and one for the return, however many retries lay between them.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, publish::LinkReport::Kind::Unreachable);
  EXPECT_EQ(reports[1].kind, publish::LinkReport::Kind::Back);
  EXPECT_EQ(reports[1].dropped, 0u);
}

TEST(Broker, AWrongPasswordIsRefusedWithTheBrokersReasonAndTheRightOneTaken) {
  Broker broker("");
  {
    // Appended before Start, because mosquitto reads its configuration when it starts. The
    // password file it names is created next, also before Start.
    std::ofstream(broker.Path("mosquitto.conf"), std::ios::app)
        << "allow_anonymous false\npassword_file " << broker.Path("passwords") << "\n";
  }
  ASSERT_EQ(testsupport::RunCommand(
                {"mosquitto_passwd", "-b", "-c", broker.Path("passwords"), "station", "right"}),
            0);
  ASSERT_TRUE(broker.Start());
  struct Case {
    const char* password;
    bool taken;
  } cases[] = {{"wrong", false}, {"right", true}};
  for (const Case& c : cases) {
    publish::Target target = Plain(broker.Port(), "st3");
    target.user = "station";
    target.password = c.password;
    PublishingRun run(target);
    if (c.taken) {
      EXPECT_TRUE(run.WaitConnected(true));
      EXPECT_TRUE(run.Reports().empty());
      continue;
    }
    // Waits at most about five seconds; if no report has come by then, the size check below fails.
    for (int i = 0; i < 500 && run.Reports().empty(); ++i) std::this_thread::sleep_for(10ms);
    std::vector<publish::LinkReport> reports = run.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, publish::LinkReport::Kind::Refused);
    // The shortened word matches both "authorised" and "authorized".
    EXPECT_NE(reports[0].reason.find("authori"), std::string::npos) << reports[0].reason;
    // The text shown to the user must not give away the password that was tried.
    EXPECT_EQ(publish::ReportText(reports[0], run.where).find(c.password), std::string::npos);
  }
}

// A throwaway CA and a broker certificate for 127.0.0.1, made in `directory`.
bool MakeCertificates(const Broker& broker) {
  auto run = [](std::vector<std::string> arguments) {
    return testsupport::RunCommand(std::move(arguments)) == 0;
  };
  const std::string ca = broker.Path("ca"), server = broker.Path("server");
  std::ofstream(broker.Path("san.cnf")) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
  // The order matters: the last command signs the request made by the second with the key made by
  // the first. The chain stops at the first command that fails.
  return run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
              "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", ca + ".key", "-out",
              ca + ".crt", "-days", "2", "-subj", "/CN=Throwaway test CA"}) &&
         run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
              "-nodes", "-keyout", server + ".key", "-out", server + ".csr", "-subj",
              "/CN=localhost"}) &&
         run({"openssl", "x509", "-req", "-in", server + ".csr", "-CA", ca + ".crt", "-CAkey",
              ca + ".key", "-CAcreateserial", "-out", server + ".crt", "-days", "2", "-extfile",
              broker.Path("san.cnf")});
}

TEST(Broker, TlsWithAThrowawayCaAndAStrangerRefused) {
  const int tlsPort = testsupport::FreePort();
  Broker broker;
  ASSERT_TRUE(MakeCertificates(broker));
  {
    std::ofstream(broker.Path("mosquitto.conf"), std::ios::app)
        << "listener " << tlsPort << " 127.0.0.1\nallow_anonymous true\n"
        << "cafile " << broker.Path("ca.crt") << "\ncertfile " << broker.Path("server.crt")
        << "\nkeyfile " << broker.Path("server.key") << "\n";
  }
  ASSERT_TRUE(broker.Start({tlsPort}));
  // Listens on the plain port while the publisher uses the TLS one; both listeners belong to the
  // same broker, so events cross over.
  Subscriber subscriber(broker.Port(), "st4/#", "st4/probe");
  ASSERT_TRUE(subscriber.Ready());
  publish::Target target = Plain(tlsPort, "st4");
  target.tls = true;
  target.caFile = broker.Path("ca.crt");
  {
    PublishingRun run(target);
    ASSERT_TRUE(run.WaitConnected(true));
    run.Run(std::string(kComposeAndStart) + "run 10s\n");
    run.publisher->Stop();
    EXPECT_TRUE(subscriber.WaitFor("st4/log", 5));
  }
  // A broker whose certificate no trusted CA signed is never reached.
  target.caFile = "/etc/ssl/certs/ca-certificates.crt";
  // On a machine without the system's bundle the broker's own certificate stands in. It is signed
  // by the throwaway CA and is not that CA, so the chain still has no trusted root.
  if (::access(target.caFile.c_str(), R_OK) != 0) target.caFile = broker.Path("server.crt");
  PublishingRun stranger(target);
  for (int i = 0; i < 500 && stranger.Reports().empty(); ++i) std::this_thread::sleep_for(10ms);
  std::vector<publish::LinkReport> reports = stranger.Reports();
  ASSERT_EQ(reports.size(), 1u);
  // A failed certificate check counts as Unreachable, unlike a wrong password, which counts as
  // Refused.
  EXPECT_EQ(reports[0].kind, publish::LinkReport::Kind::Unreachable);
  EXPECT_FALSE(stranger.publisher->Snapshot().connected);
}

// An alarm goes once, as it was raised; the alarm that stands waits retained for a newcomer.
TEST(Broker, AnAlarmArrivesOnceAndTheAlarmThatStandsIsRetained) {
  Broker broker;
  ASSERT_TRUE(broker.Start());
  Subscriber subscriber(broker.Port(), "st6/#", "st6/probe");
  ASSERT_TRUE(subscriber.Ready());
  PublishingRun run(Plain(broker.Port(), "st6"));
  ASSERT_TRUE(run.WaitConnected(true));
  logging::StationFacts station;
  station.alarm = "high limit";
  // The tick's facts carry the standing alarm, which becomes the retained state; AlarmRaised below
  // sends the one-time event.
  run.publisher->TickDone(station, {});
  const logging::AlarmFacts alarm{core::TimePoint::FromLocal({2027, 5, 20, 10, 0, 11}),
                                  "high limit",
                                  "High limit 100 reached: channel 0 reads 135.04; the output "
                                  "is off.",
                                  135.04, "135.04"};
  run.publisher->AlarmRaised(alarm);
  run.publisher->Stop();
  // "offline" comes with the stop, after the alarm was handed over, so waiting for it gives a
  // duplicate time to show up before the payloads are compared.
  ASSERT_TRUE(subscriber.WaitForPayload("st6/status", "offline"));
  EXPECT_EQ(subscriber.Payloads("st6/alarm"),
            std::vector<std::string>{publish::AlarmMessage("st6", alarm).payload});
  // Subscribes after the publisher has stopped, so only a message the broker retained can still
  // reach it.
  Subscriber newcomer(broker.Port(), "st6/state/alarm", "");
  ASSERT_TRUE(newcomer.WaitFor("st6/state/alarm", 1));
  EXPECT_EQ(newcomer.Payloads("st6/state/alarm"), std::vector<std::string>{"high limit"});
}

// The program itself, killed: the broker says it is offline.
TEST(Broker, AKilledProgramLeavesItsLastWill) {
  Broker broker;
  ASSERT_TRUE(broker.Start());
  Subscriber subscriber(broker.Port(), "st5/status", "");
  testsupport::TemporaryDirectory base;
  testsupport::ChildProcess tavlor(
      {TAVLOR_BINARY, "--log-base", base.Path(), "--publish",
       "mqtt://127.0.0.1:" + std::to_string(broker.Port()) + "/st5"},
      {"QT_QPA_PLATFORM=offscreen"});
  // The will is handed to the broker on connecting, so the program must be online before it is
  // killed.
  ASSERT_TRUE(subscriber.WaitForPayload("st5/status", "online"));
  // SIGKILL cannot be caught, so the program has no chance to send "offline" itself.
  tavlor.Signal(SIGKILL);
  tavlor.Wait();
  EXPECT_TRUE(subscriber.WaitForPayload("st5/status", "offline"));
}

}  // namespace
