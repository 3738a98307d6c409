#pragma once
// Publishing on a thread of its own: the program's thread only queues facts and returns; the
// publishing thread connects, retries with back-off, turns the facts into messages and hands
// them to the transport. Log events and alarms wait in one queue, in their order, bounded in
// log events (the oldest dropped and counted beyond it; an alarm is never dropped); the state
// and the channel values are latest-only, so they never pile up.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "logging/EventSink.h"
#include "publish/Transport.h"

namespace publish {

struct PublisherSettings {
  std::string prefix{};
  std::size_t queueBound = 10000;  // log events held while the broker is away, alarms besides
  std::size_t inFlightMost = 64;   // log events and alarms handed over, not yet acknowledged
  std::chrono::milliseconds channelInterval{1000};
  std::chrono::milliseconds firstRetry{500};
  std::chrono::milliseconds longestRetry{30000};
  std::chrono::milliseconds answerTimeout{10000};  // a connection the broker never answers
  std::chrono::milliseconds flushAtStop{2000};     // what Stop may spend on the queue's rest
};

// A change of the link worth a line to the operator: each is told once, until the next.
struct LinkReport {
  enum class Kind { Unreachable, Back, Refused } kind = Kind::Unreachable;
  std::string reason;         // the system's or the broker's own words
  std::uint64_t dropped = 0;  // Back: log events dropped while the broker was away
};
// The help line's text; `where` names the broker without any login.
std::string ReportText(const LinkReport& report, const std::string& where);
// What the end of a run says of the log events the broker never confirmed: "12 log events
// were not published; the log files hold them."; empty for none.
std::string UnpublishedText(std::uint64_t unpublished);

class Publisher final : public logging::EventSink {
 public:
  Publisher(std::unique_ptr<Transport> transport, PublisherSettings settings);
  ~Publisher() override;
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;

  struct Counts {
    std::size_t queued = 0;  // log events and alarms
    std::uint64_t dropped = 0;
    std::uint64_t delivered = 0;  // log events the broker acknowledged
    // Log events written that the broker never acknowledged: queued, dropped or unconfirmed.
    std::uint64_t unpublished = 0;
    bool connected = false;
  };

  // Called on the publishing thread; set it before Start.
  void OnReport(std::function<void(const LinkReport&)> report);
  void Start();
  // Sends what it can of the rest within flushAtStop, says offline (with how many log events
  // were not published) and disconnects; the counts as the end left them.
  Counts Stop();

  void LogEventWritten(const logging::LogEventFacts& event) override;
  void AlarmRaised(const logging::AlarmFacts& alarm) override;
  void TickDone(const logging::StationFacts& station,
                const logging::ChannelFacts& channels) override;

  Counts Snapshot() const;

 private:
  struct Core;
  std::unique_ptr<Core> core_;
  std::thread thread_;
  Counts SnapshotLocked() const;  // core_'s lock held
  Counts last_;                   // what Snapshot gives once Stop had to leave the thread behind
};

}  // namespace publish
