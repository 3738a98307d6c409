// The publishing thread over a transport in memory: a broker out of reach, refusing the login,
// lost and back, stuck; what it sends again, in which order, and what Stop leaves unpublished.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/ChannelCount.h"
#include "publish/Payloads.h"
#include "publish/Publisher.h"

namespace {

using namespace std::chrono_literals;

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
