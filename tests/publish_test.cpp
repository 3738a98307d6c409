#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/ChannelCount.h"
#include "publish/BoundedQueue.h"
#include "publish/MqttAdapter.h"
#include "publish/Payloads.h"
#include "publish/PublishTarget.h"
#include "publish/Publisher.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;

TEST(ParseTarget, UrlsAndTheirFaults) {
  struct Case {
    const char* url;
    bool tls;
    const char* host;
    int port;
    const char* prefix;
    const char* fault;  // part of the reason, for a URL that is refused
  } cases[] = {
      {"mqtt://broker/plant/station1", false, "broker", 1883, "plant/station1", nullptr},
      {"mqtts://broker.example:8884/st/", true, "broker.example", 8884, "st", nullptr},
      {"mqtts://10.0.0.5/st", true, "10.0.0.5", 8883, "st", nullptr},
      {"mqtt://[::1]:1884/st", false, "::1", 1884, "st", nullptr},
      {"http://broker/st", false, "", 0, "", "mqtt://"},
      {"mqtt://user:secret@broker/st", false, "", 0, "", "--publish-credentials"},
      {"mqtt://broker", false, "", 0, "", "no topic prefix"},
      {"mqtt://broker/st/#", false, "", 0, "", "'+' or '#'"},
      {"mqtt://broker/a//b", false, "", 0, "", "empty level"},
      {"mqtt://broker:0/st", false, "", 0, "", "1 to 65535"},
      {"mqtt://broker:x/st", false, "", 0, "", "1 to 65535"},
      {"mqtt://:1883/st", false, "", 0, "", "no broker host"},
      {"", false, "", 0, "", "an empty URL names no broker"},
      // An IPv6 address in brackets, and only there: its colons are no port.
      {"mqtt://[::1]/st", false, "::1", 1883, "st", nullptr},
      {"mqtts://[2001:db8::17]:8884/plant/st", true, "2001:db8::17", 8884, "plant/st", nullptr},
      {"mqtt://::1/st", false, "", 0, "", "an IPv6 address goes in brackets"},
      {"mqtt://fe80::1:1883/st", false, "", 0, "", "an IPv6 address goes in brackets"},
      {"mqtt://[broker]/st", false, "", 0, "", "no IPv6 address"},
      {"mqtt://[::1/st", false, "", 0, "", "lacks its ']'"},
      {"mqtt://[::1]:/st", false, "", 0, "", "the port after ':' is missing"},
      {"mqtt://[::1]1883/st", false, "", 0, "", "junk after the address"},
      {"mqtt://[]:1883/st", false, "", 0, "", "no broker host"},
      {"mqtt://br[o]ker/st", false, "", 0, "", "no host name has"},
      // The prefix: UTF-8, no wildcard, none of the broker's own '$' topics, no empty level.
      {"mqtt://broker/plant/st\xC3\xA9", false, "broker", 1883, "plant/st\xC3\xA9", nullptr},
      {"mqtt://broker/st/+/x", false, "", 0, "", "'+' or '#'"},
      {"mqtt://broker/$SYS/st", false, "", 0, "", "may not start with '$'"},
      {"mqtt://broker/st/$x", false, "broker", 1883, "st/$x", nullptr},
      {"mqtt://broker//st", false, "", 0, "", "starts with an empty level"},
      {"mqtt://broker/st\xFF", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\xC0\xAF", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\xED\xA0\x80", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\xEF\xBF\xBD", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\x01", false, "", 0, "", "control character"},
      {"mqtt://broker/st\xC2\x85", false, "", 0, "", "control character"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<publish::Target> target = publish::ParseTarget(c.url, error);
    if (c.fault) {
      EXPECT_FALSE(target) << c.url;
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.url << ": " << error;
      EXPECT_EQ(error.find("secret"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(target) << c.url << ": " << error;
    EXPECT_EQ(target->tls, c.tls) << c.url;
    EXPECT_EQ(target->host, c.host) << c.url;
    EXPECT_EQ(target->port, c.port) << c.url;
    EXPECT_EQ(target->prefix, c.prefix) << c.url;
    // What messages name reads back as the same broker.
    std::optional<publish::Target> again = publish::ParseTarget(publish::Describe(*target), error);
    ASSERT_TRUE(again) << publish::Describe(*target) << ": " << error;
    EXPECT_EQ(again->host, target->host) << c.url;
    EXPECT_EQ(again->port, target->port) << c.url;
  }
  std::string error;
  EXPECT_EQ(publish::Describe(*publish::ParseTarget("mqtts://[::1]/st", error)),
            "mqtts://[::1]:8883/st");
}

// Every topic is the prefix and one of the program's rests: the longest prefix leaves room for
// the longest of them within what MQTT allows, and a byte more is refused.
TEST(ParseTarget, ThePrefixLeavesRoomForTheLongestTopic) {
  const std::size_t most = publish::kLongestTopic - publish::LongestTopicRest();
  std::string error;
  std::optional<publish::Target> target =
      publish::ParseTarget("mqtt://broker/" + std::string(most, 'p'), error);
  ASSERT_TRUE(target) << error;
  std::vector<publish::Message> messages = publish::StationMessages(target->prefix, {});
  messages.push_back(publish::AlarmStateMessage(target->prefix, {}));
  messages.push_back(publish::LogEventMessage(target->prefix, {}, 1));
  messages.push_back(publish::AlarmMessage(target->prefix, {}));
  messages.push_back(publish::StatusMessage(target->prefix, true));
  for (int channel = 0; channel < core::kChannelCount; ++channel)
    messages.push_back(publish::ChannelMessage(target->prefix, {channel, 0, "0"}));
  std::size_t longest = 0;
  for (const publish::Message& message : messages)
    longest = std::max(longest, message.topic.size());
  EXPECT_EQ(longest, publish::kLongestTopic);
  EXPECT_FALSE(publish::ParseTarget("mqtt://broker/" + std::string(most + 1, 'p'), error));
  EXPECT_NE(error.find("at most " + std::to_string(most)), std::string::npos) << error;
}

TEST(ReadCredentials, ThePrivateFileGivesTheLoginAndNoReasonQuotesIt) {
  testsupport::TemporaryDirectory directory;
  auto write = [&](const std::string& name, const std::string& text, mode_t mode) {
    const std::string path = directory.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path;
  };
  publish::Target target;
  std::string error;
  ASSERT_TRUE(publish::ReadCredentials(write("ok", "station1\r\ns3cret pass\r\n", 0600), target,
                                       error))
      << error;
  EXPECT_EQ(target.user, "station1");
  EXPECT_EQ(target.password, "s3cret pass");
  struct Case {
    std::string path;
    const char* fault;
  } cases[] = {
      {write("open", "station1\ns3cret\n", 0644), "chmod 600"},
      // The file's group may hold any user: a right for it is refused like one for all.
      {write("group-read", "station1\ns3cret\n", 0640), "(mode 0640); make it private: chmod 600"},
      {write("group-write", "station1\ns3cret\n", 0620), "chmod 600"},
      {write("others-write", "station1\ns3cret\n", 0602), "chmod 600"},
      {write("empty", "\ns3cret\n", 0600), "names no user"},
      {directory.Path(), "no regular file"},
      {directory.Path() + "/missing", "cannot be read"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(publish::ReadCredentials(c.path, target, error)) << c.path;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
  EXPECT_FALSE(publish::MakeTarget("mqtt://b/st", {.ca = write("ca", "x", 0600)}, error));
  EXPECT_NE(error.find("mqtts://"), std::string::npos) << error;
  EXPECT_FALSE(publish::MakeTarget("mqtts://b/st", {.cert = write("c", "x", 0600)}, error));
  EXPECT_NE(error.find("needs its key"), std::string::npos) << error;
}

TEST(Payloads, TheLogEventAsJsonWithBothTimes) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  logging::LogEventFacts event{core::TimePoint::FromLocal({2027, 7, 1, 14, 0, 5}),
                               "24\"5",
                               {{0, 243.75, "243.75"}, {1, 0, "0"}, {2, -1.5, "-1.5"}}};
  EXPECT_EQ(publish::LogEventMessage("plant/st1", event, 7),
            (publish::Message{
                "plant/st1/log",
                R"({"seq":7,"time":"2027-07-01T14:00:05+02:00","timeText":"7/1/27 2:00:05 PM",)"
                R"("master":{"value":null,"text":"24\"5"},"channels":[{"channel":0,)"
                R"("value":243.75,"text":"243.75"},{"channel":1,"value":0,"text":"0"},)"
                R"({"channel":2,"value":-1.5,"text":"-1.5"}]})",
                1, false}));
  EXPECT_EQ(publish::IsoTime(core::TimePoint::FromLocal({2027, 1, 1, 0, 0, 0})),
            "2027-01-01T00:00:00+01:00");
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(publish::JsonString("a\x01\xff\xc3\xa9"), "\"a\\u0001\xEF\xBF\xBD\xC3\xA9\"");
  EXPECT_EQ(publish::JsonNumber(1.0 / 0.0), "null");
}

TEST(Payloads, RetainedStateChannelsAndStatus) {
  std::vector<publish::Message> state = publish::StationMessages(
      "st", {logging::LoggerPhase::WaitingForStart, 245, 5.12, true, "S12"});
  std::vector<publish::Message> expected = {{"st/state/logger", "waiting for start", 1, true},
                                            {"st/state/setpoint", "245", 1, true},
                                            {"st/state/output", "5.12", 1, true},
                                            {"st/state/link", "on", 1, true},
                                            {"st/state/card", "S12", 1, true}};
  EXPECT_EQ(state, expected);
  EXPECT_EQ(publish::LoggerPhaseText(logging::LoggerPhase::Failing), "failing");
  EXPECT_EQ(publish::ChannelMessage("st", {3, 0.5, "0.5"}),
            (publish::Message{"st/channel/3", R"({"value":0.5,"text":"0.5"})", 0, true}));
  EXPECT_EQ(publish::StatusMessage("st", false),
            (publish::Message{"st/status", "offline", 1, true}));
}

// The orderly end's status keeps "offline" first, so that a reader of the last will reads it
// alike; standard error says the same in a sentence.
TEST(Payloads, TheLastStatusCountsTheLogEventsNotPublished) {
  struct Case {
    std::uint64_t unpublished;
    const char* status;
    const char* text;
  } cases[] = {
      {0, "offline", ""},
      {1, "offline, 1 log event not published",
       "1 log event was not published; the log files hold it."},
      {12, "offline, 12 log events not published",
       "12 log events were not published; the log files hold them."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(publish::LastStatusMessage("st", c.unpublished),
              (publish::Message{"st/status", c.status, 1, true}));
    EXPECT_EQ(publish::UnpublishedText(c.unpublished), c.text);
  }
}

TEST(Payloads, TheAlarmAsJsonAndTheAlarmThatStands) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  const core::TimePoint time = core::TimePoint::FromLocal({2027, 5, 20, 10, 0, 11});
  struct Case {
    logging::AlarmFacts alarm;
    const char* json;
  } cases[] = {
      {{time, "high limit", "High limit 100 reached: channel 0 reads 135.04; the output is off.",
        135.04, "135.04"},
       R"({"time":"2027-05-20T10:00:11+02:00","timeText":"5/20/27 10:00:11 AM",)"
       R"("cause":"high limit","text":"High limit 100 reached: channel 0 reads 135.04; the )"
       R"(output is off.","value":135.04,"valueText":"135.04"})"},
      // A sensor that reads nothing has no number to give; the texts are escaped.
      {{time, "sensor", "Channel 0 reads \"open\"\n", std::nan(""), "open"},
       R"({"time":"2027-05-20T10:00:11+02:00","timeText":"5/20/27 10:00:11 AM",)"
       R"("cause":"sensor","text":"Channel 0 reads \"open\"\u000a","value":null,)"
       R"("valueText":"open"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(publish::AlarmMessage("plant/st1", c.alarm),
              (publish::Message{"plant/st1/alarm", c.json, 1, false}));
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(publish::AlarmStateMessage("st", {}),
            (publish::Message{"st/state/alarm", "none", 1, true}));
}

// A program of the build tree loads the build's MQTT library; one that is missing, is no
// adapter, or is given by a bare name to be searched for is refused with a reason naming it.
TEST(MqttAdapter, LoadedFromTheBuildOrRefusedByName) {
  EXPECT_EQ(publish::MqttAdapterPath(), TAVLOR_TEST_MQTT_ADAPTER);
  publish::Target target;
  target.host = "127.0.0.1";
  target.port = 1883;
  target.prefix = "st";
  std::string error;
  EXPECT_NE(publish::LoadMqttTransport(target, error), nullptr) << error;
  struct Case {
    const char* library;
    const char* reason;
  } refused[] = {
      {"/nonexistent/libtavlor-mqtt.so", "No such file or directory"},
      {TAVLOR_TEST_NOT_AN_ADAPTER, "undefined symbol: tavlor_mqtt_transport"},
      {"libtavlor-mqtt.so", "no absolute path"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.library);
    EXPECT_EQ(publish::LoadMqttTransport(target, c.library, error), nullptr);
    EXPECT_TRUE(
        error.starts_with(std::string("the MQTT library ") + c.library + " cannot be loaded: "))
        << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(BoundedQueue, DropsTheOldestBeyondItsBoundAndCountsThem) {
  publish::BoundedQueue<int> queue(3);
  for (int i = 1; i <= 5; ++i) queue.Push(i);
  EXPECT_EQ(queue.Dropped(), 2u);
  queue.PushFront(9);  // full: the unacknowledged one goes, the newer ones stay
  EXPECT_EQ(queue.Dropped(), 3u);
  EXPECT_EQ(queue.Pop(), 3);
  queue.PushFront(2);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_EQ(queue.Pop(), 4);
  EXPECT_EQ(queue.Pop(), 5);
  EXPECT_TRUE(queue.Empty());
}

TEST(BoundedQueue, AKeptItemIsNeverDroppedNorCountedAgainstTheBound) {
  struct Negative {
    bool operator()(int item) const { return item < 0; }
  };
  publish::BoundedQueue<int, Negative> queue(2);
  for (int i : {-1, 1, 2, -2, 3}) queue.Push(i);  // 3 drops 1, the oldest one not kept
  EXPECT_EQ(queue.Dropped(), 1u);
  queue.PushFront(-3);  // full, yet kept
  queue.PushFront(9);   // full: dropped
  EXPECT_EQ(queue.Dropped(), 2u);
  std::vector<int> rest;
  while (!queue.Empty()) rest.push_back(queue.Pop());
  EXPECT_EQ(rest, (std::vector<int>{-3, -1, 2, -2, 3}));
  queue.Push(4);  // the bound is free again once its items are popped
  queue.Push(5);
  EXPECT_EQ(queue.Dropped(), 2u);
  EXPECT_EQ(queue.Size(), 2u);
}

// A broker in memory: reachable or not, refusing the login or not, acknowledging or not; every
// message it took is kept. The test's thread switches it; the publisher's thread drives it.
class FakeTransport : public publish::Transport {
 public:
  struct Control {
    std::mutex mutex;
    std::condition_variable changed;
    bool reachable = true;
    std::string refusal;  // not empty: the login is refused with it
    bool acknowledge = true;
    bool cut = false;  // the link drops at the next service
    bool blockPublish = false;
    bool wake = false;
    std::vector<publish::Message> taken;
    int connects = 0;
  };
  explicit FakeTransport(Control& control) : control_(control) {}

  void SetEvents(publish::TransportEvents events) override { events_ = std::move(events); }
  std::optional<std::string> Connect() override {
    std::lock_guard lock(control_.mutex);
    ++control_.connects;
    if (!control_.reachable) return std::string("Connection refused");
    live_ = control_.refusal.empty();
    pending_.push_back([this, refusal = control_.refusal] {
      events_.answered(refusal.empty(), refusal);
    });
    return std::nullopt;
  }
  std::optional<int> Publish(const publish::Message& message) override {
    std::unique_lock lock(control_.mutex);
    control_.changed.wait(lock, [&] { return !control_.blockPublish; });
    if (!live_) return std::nullopt;
    control_.taken.push_back(message);
    const int id = ++lastId_;
    if (message.qos == 1 && control_.acknowledge)
      pending_.push_back([this, id] { events_.delivered(id); });
    control_.changed.notify_all();
    return id;
  }
  void Service(std::chrono::milliseconds wait) override {
    std::vector<std::function<void()>> due;
    {
      std::unique_lock lock(control_.mutex);
      if (pending_.empty())
        control_.changed.wait_for(lock, wait, [&] { return control_.wake || control_.cut; });
      control_.wake = false;
      if (control_.cut && live_) {
        live_ = false;
        pending_.push_back([this] { events_.lost("connection reset"); });
      }
      control_.cut = false;
      due.swap(pending_);
    }
    for (auto& event : due) event();
  }
  void Wake() override {
    std::lock_guard lock(control_.mutex);
    control_.wake = true;
    control_.changed.notify_all();
  }
  void Disconnect() override { live_ = false; }

 private:
  Control& control_;
  publish::TransportEvents events_;
  std::vector<std::function<void()>> pending_;
  bool live_ = false;
  int lastId_ = 0;
};

class PublisherTest : public ::testing::Test {
 protected:
  void Make(publish::PublisherSettings settings) {
    settings.prefix = "st";
    publisher = std::make_unique<publish::Publisher>(std::make_unique<FakeTransport>(control),
                                                     settings);
    publisher->OnReport([this](const publish::LinkReport& report) {
      std::lock_guard lock(control.mutex);
      reports.push_back(report);
      control.changed.notify_all();
    });
    publisher->Start();
  }
  template <typename Predicate>
  bool Until(Predicate enough) {
    // Polled as well: not every change of the fake is signalled.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::unique_lock lock(control.mutex);
    while (!enough()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      control.changed.wait_for(lock, 2ms);
    }
    return true;
  }
  std::vector<std::string> Payloads(const std::string& topic) {
    std::lock_guard lock(control.mutex);
    std::vector<std::string> payloads;
    for (const publish::Message& message : control.taken)
      if (message.topic == topic) payloads.push_back(message.payload);
    return payloads;
  }
  static logging::LogEventFacts Event(int n) {
    return {core::TimePoint::FromSeconds(n), std::to_string(n), {{0, double(n), "x"}}};
  }
  static std::string SequenceOf(const std::string& payload) {
    return payload.substr(7, payload.find(',') - 7);
  }
  static logging::AlarmFacts Alarm(const std::string& cause) {
    return {core::TimePoint::FromSeconds(60), cause, cause + " text", 135.04, "135.04"};
  }
  static logging::StationFacts Station(const std::string& alarm) {
    return {logging::LoggerPhase::Logging, 20, 0, false, "S14", alarm};
  }
  // The log events and alarms the broker took, in the order it took them; the lock held.
  std::vector<publish::Message> EventsLocked() const {
    std::vector<publish::Message> events;
    for (const publish::Message& message : control.taken)
      if (message.topic == "st/log" || message.topic == "st/alarm") events.push_back(message);
    return events;
  }
  std::size_t EventCount() const { return EventsLocked().size(); }
  std::vector<publish::Message> Events() {
    std::lock_guard lock(control.mutex);
    return EventsLocked();
  }

  FakeTransport::Control control;
  std::vector<publish::LinkReport> reports;
  std::unique_ptr<publish::Publisher> publisher;
};

TEST_F(PublisherTest, AnUnreachableBrokerIsToldOnceAndItsReturnOnceWithTheDrops) {
  control.reachable = false;
  Make({.queueBound = 3, .firstRetry = 5ms, .longestRetry = 10ms});
  for (int i = 1; i <= 5; ++i) publisher->LogEventWritten(Event(i));
  ASSERT_TRUE(Until([&] { return control.connects >= 5; }));  // tried again and again
  {
    std::lock_guard lock(control.mutex);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, publish::LinkReport::Kind::Unreachable);
    EXPECT_EQ(reports[0].reason, "Connection refused");
    control.reachable = true;
  }
  ASSERT_TRUE(Until([&] { return control.taken.size() >= 4; }));
  {
    std::lock_guard lock(control.mutex);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].kind, publish::LinkReport::Kind::Back);
    EXPECT_EQ(reports[1].dropped, 2u);
    EXPECT_EQ(control.taken[0], publish::StatusMessage("st", true));
  }
  std::vector<std::string> log = Payloads("st/log");
  ASSERT_EQ(log.size(), 3u);  // the two oldest dropped; the rest in order
  EXPECT_EQ(SequenceOf(log[0]), "3");
  EXPECT_EQ(SequenceOf(log[2]), "5");
  EXPECT_NE(publish::ReportText(reports[1], "mqtt://b:1883/st").find("2 log events"),
            std::string::npos);
}

TEST_F(PublisherTest, ARefusedLoginIsToldOnceWithTheBrokersReason) {
  control.refusal = "Bad user name or password";
  Make({.firstRetry = 5ms, .longestRetry = 10ms});
  ASSERT_TRUE(Until([&] { return control.connects >= 3; }));
  std::lock_guard lock(control.mutex);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, publish::LinkReport::Kind::Refused);
  EXPECT_EQ(publish::ReportText(reports[0], "mqtt://b:1883/st"),
            "The MQTT broker mqtt://b:1883/st refused the login: Bad user name or password.");
}

TEST_F(PublisherTest, AfterALostLinkTheStateIsRetainedAgainAndUnacknowledgedEventsGoAgain) {
  control.acknowledge = false;
  Make({.firstRetry = 5ms, .longestRetry = 10ms});
  logging::ChannelFacts channels{};
  publisher->TickDone({logging::LoggerPhase::Logging, 20, 1.5, true, "S14"}, channels);
  publisher->LogEventWritten(Event(1));
  ASSERT_TRUE(Until([&] { return control.taken.size() >= 1 + 5 + 16 + 1; }));
  {
    std::lock_guard lock(control.mutex);
    control.acknowledge = true;
    control.cut = true;
    control.changed.notify_all();
  }
  ASSERT_TRUE(Until([&] {
    int logs = 0;
    for (const publish::Message& message : control.taken) logs += message.topic == "st/log";
    return logs == 2 && reports.size() == 2;
  }));
  EXPECT_EQ(Payloads("st/state/setpoint"), (std::vector<std::string>{"20", "20"}));
  EXPECT_EQ(Payloads("st/status"), (std::vector<std::string>{"online", "online"}));
  std::vector<std::string> log = Payloads("st/log");
  EXPECT_EQ(log[0], log[1]);  // the same event, its sequence number showing the repeat
  publisher->Stop();
  EXPECT_EQ(Payloads("st/status").back(), "offline");
  EXPECT_EQ(publisher->Snapshot().delivered, 1u);
}

TEST_F(PublisherTest, ChannelValuesGoAtMostOnceAnIntervalAndTheLatestWins) {
  Make({.channelInterval = 200ms});
  ASSERT_TRUE(Until([&] { return !control.taken.empty(); }));
  const auto begin = std::chrono::steady_clock::now();
  logging::ChannelFacts channels{};
  for (int k = 0; k < core::kChannelCount; ++k) channels[std::size_t(k)].channel = k;
  for (int tick = 1; tick <= 40; ++tick) {
    channels[0] = {0, double(tick), std::to_string(tick)};
    publisher->TickDone({}, channels);
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(Until([&] {
    return !control.taken.empty() && control.taken.back().topic == "st/channel/15" &&
           control.taken[control.taken.size() - 16].payload == R"({"value":40,"text":"40"})";
  }));
  const auto elapsed = std::chrono::steady_clock::now() - begin;
  const std::size_t allowed = static_cast<std::size_t>(elapsed / 200ms) + 1;
  EXPECT_LE(Payloads("st/channel/0").size(), allowed);
  EXPECT_GE(Payloads("st/channel/0").size(), 2u);
}

// A broker that takes nothing in: the program's calls still return at once, and the queue
// holds its bound, dropping the oldest.
TEST_F(PublisherTest, AStuckBrokerNeverHoldsTheProgramUp) {
  control.blockPublish = true;
  Make({.queueBound = 100});
  ASSERT_TRUE(Until([&] { return control.connects == 1; }));
  logging::ChannelFacts channels{};
  for (int i = 1; i <= 10000; ++i) {
    publisher->LogEventWritten(Event(i));
    publisher->TickDone({logging::LoggerPhase::Logging, double(i), 0, true, "S14"}, channels);
  }
  publish::Publisher::Counts counts = publisher->Snapshot();
  EXPECT_EQ(counts.queued, 100u);
  EXPECT_EQ(counts.dropped, 9900u);
  {
    std::lock_guard lock(control.mutex);
    control.blockPublish = false;
    control.changed.notify_all();
  }
  ASSERT_TRUE(Until([&] {
    return !control.taken.empty() && control.taken.back().topic == "st/log" &&
           SequenceOf(control.taken.back().payload) == "10000";
  }));
}

TEST_F(PublisherTest, AlarmsWaitForTheBrokerInOrderAndTheOldestLogEventsMakeRoomForThem) {
  control.reachable = false;
  Make({.queueBound = 2, .firstRetry = 5ms, .longestRetry = 10ms});
  publisher->TickDone(Station("high limit"), {});
  publisher->LogEventWritten(Event(1));
  publisher->AlarmRaised(Alarm("high limit"));
  publisher->LogEventWritten(Event(2));
  publisher->LogEventWritten(Event(3));
  publisher->AlarmRaised(Alarm("acknowledged"));
  publisher->LogEventWritten(Event(4));
  ASSERT_TRUE(Until([&] { return control.connects >= 2; }));
  EXPECT_EQ(publisher->Snapshot().queued, 4u);
  {
    std::lock_guard lock(control.mutex);
    control.reachable = true;
  }
  ASSERT_TRUE(Until([&] { return EventCount() == 4 && reports.size() == 2; }));
  EXPECT_EQ(Events(),
            (std::vector<publish::Message>{publish::AlarmMessage("st", Alarm("high limit")),
                                           publish::LogEventMessage("st", Event(3), 3),
                                           publish::AlarmMessage("st", Alarm("acknowledged")),
                                           publish::LogEventMessage("st", Event(4), 4)}));
  EXPECT_EQ(reports[1].dropped, 2u);
  EXPECT_EQ(Payloads("st/state/alarm"), std::vector<std::string>{"high limit"});
}

TEST_F(PublisherTest, AlarmsUnacknowledgedAtALostLinkGoAgainInTheirPlace) {
  control.acknowledge = false;
  Make({.firstRetry = 5ms, .longestRetry = 10ms});
  ASSERT_TRUE(Until([&] { return !control.taken.empty(); }));
  publisher->TickDone(Station("sensor"), {});
  publisher->LogEventWritten(Event(1));
  publisher->AlarmRaised(Alarm("sensor"));
  publisher->LogEventWritten(Event(2));
  ASSERT_TRUE(Until([&] { return EventCount() == 3; }));
  {
    std::lock_guard lock(control.mutex);
    control.acknowledge = true;
    control.cut = true;
    control.changed.notify_all();
  }
  ASSERT_TRUE(Until([&] { return EventCount() == 6 && reports.size() == 2; }));
  const std::vector<publish::Message> once = {publish::LogEventMessage("st", Event(1), 1),
                                              publish::AlarmMessage("st", Alarm("sensor")),
                                              publish::LogEventMessage("st", Event(2), 2)};
  std::vector<publish::Message> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Events(), twice);
  EXPECT_EQ(Payloads("st/state/alarm"), (std::vector<std::string>{"sensor", "sensor"}));
}

// After a lost link the log events go again oldest first: those sent without an answer ahead
// of those that still waited in the queue behind them.
TEST_F(PublisherTest, AfterALostLinkTheWaitingLogEventsGoOldestFirst) {
  control.acknowledge = false;
  Make({.inFlightMost = 2, .firstRetry = 5ms, .longestRetry = 10ms});
  ASSERT_TRUE(Until([&] { return !control.taken.empty(); }));
  for (int i = 1; i <= 5; ++i) publisher->LogEventWritten(Event(i));
  auto sequences = [&] {
    std::vector<std::string> sent;
    for (const std::string& payload : Payloads("st/log")) sent.push_back(SequenceOf(payload));
    return sent;
  };
  ASSERT_TRUE(Until([&] { return EventCount() == 2; }));
  EXPECT_EQ(sequences(), (std::vector<std::string>{"1", "2"}));  // three wait behind them
  {
    std::lock_guard lock(control.mutex);
    control.acknowledge = true;
    control.cut = true;
    control.changed.notify_all();
  }
  ASSERT_TRUE(Until([&] { return EventCount() == 7 && reports.size() == 2; }));
  EXPECT_EQ(sequences(), (std::vector<std::string>{"1", "2", "1", "2", "3", "4", "5"}));
  publisher->Stop();
  EXPECT_EQ(publisher->Snapshot().delivered, 5u);
}

// What Stop leaves unpublished: every log event the broker never acknowledged, whether it
// waited in the queue, was dropped from it or was sent without an answer.
struct StopCase {
  const char* name;
  bool reachable;
  bool acknowledge;
  std::size_t queueBound;
  int events;
  std::uint64_t unpublished;
  const char* lastStatus;  // null: no status was sent at all
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class PublisherStopTest : public PublisherTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PublisherStopTest, CountsTheLogEventsTheBrokerNeverConfirmed) {
  const StopCase& c = GetParam();
  control.reachable = c.reachable;
  control.acknowledge = c.acknowledge;
  // A broker that answers is waited for; one that does not, only a little.
  Make({.queueBound = c.queueBound,
        .firstRetry = 5ms,
        .longestRetry = 10ms,
        .flushAtStop = c.acknowledge ? 5000ms : 100ms});
  // Connected (its "online" taken), or tried at least once.
  ASSERT_TRUE(Until([&] { return c.reachable ? !control.taken.empty() : control.connects >= 1; }));
  for (int i = 1; i <= c.events; ++i) publisher->LogEventWritten(Event(i));
  const publish::Publisher::Counts counts = publisher->Stop();
  EXPECT_EQ(counts.unpublished, c.unpublished);
  EXPECT_EQ(counts.delivered + counts.unpublished, static_cast<std::uint64_t>(c.events));
  EXPECT_EQ(publisher->Snapshot().unpublished, c.unpublished);
  const std::vector<std::string> status = Payloads("st/status");
  if (!c.lastStatus) {
    EXPECT_TRUE(status.empty()) << status.back();
    return;
  }
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), c.lastStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PublisherStopTest,
    ::testing::Values(
        StopCase{"AllConfirmed", true, true, 10000, 3, 0, "offline"},
        StopCase{"NoneConfirmed", true, false, 10000, 3, 3, "offline, 3 log events not published"},
        StopCase{"OneUnconfirmed", true, false, 10000, 1, 1, "offline, 1 log event not published"},
        StopCase{"BrokerAwayWithDrops", false, true, 2, 5, 5, nullptr}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
