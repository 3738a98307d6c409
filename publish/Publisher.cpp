/*
 * Runs a broker link on one thread while the program's thread feeds it facts. The feeding calls
 * lock Core's mutex, queue an event or alarm or overwrite the latest state, and wake the transport
 * if the link is up. On the publishing thread Run connects once the back-off has passed, sends
 * what is pending and then sits in Service, from where the transport's callbacks move the link
 * between Down, Waiting and Up. Events and alarms sent stay in flight until acknowledged, and go
 * back to the queue when the link is lost.
 */
#include "publish/Publisher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "publish/BoundedQueue.h"

namespace publish {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// One queued fact with its two numbers. An event, an alarm and an event queued in turn get the
// sequences 1, 0, 2 and the orders 1, 2, 3: alarms take no sequence, but they need an order to
// find their place again after a lost link.
struct Pending {
  std::variant<logging::LogEventFacts, logging::AlarmFacts> facts;
  std::uint64_t sequence = 0;  // a log event's number, from 1
  std::uint64_t order = 0;     // its place among all that was queued
  bool IsAlarm() const { return std::holds_alternative<logging::AlarmFacts>(facts); }
};

// An alarm is never dropped for room: the oldest log event goes instead.
struct AlarmKept {
  bool operator()(const Pending& pending) const { return pending.IsAlarm(); }
};

Message MessageOf(std::string_view prefix, const Pending& pending) {
  if (pending.IsAlarm()) return AlarmMessage(prefix, std::get<logging::AlarmFacts>(pending.facts));
  return LogEventMessage(prefix, std::get<logging::LogEventFacts>(pending.facts), pending.sequence);
}

}  // namespace

std::string ReportText(const LinkReport& report, const std::string& where) {
  switch (report.kind) {
    case LinkReport::Kind::Unreachable:
      return "The MQTT broker " + where + " is out of reach (" + report.reason +
             "); logging goes on, publishing resumes when it is back.";
    case LinkReport::Kind::Back:
      return "The MQTT broker " + where + " is reached again" +
             (report.dropped ? "; " + std::to_string(report.dropped) +
                                   " log events beyond the queue were dropped."
                             : ".");
    case LinkReport::Kind::Refused:
      return "The MQTT broker " + where + " refused the login: " + report.reason + ".";
  }
  return {};
}

std::string UnpublishedText(std::uint64_t unpublished) {
  if (unpublished == 0) return {};
  if (unpublished == 1) return "1 log event was not published; the log files hold it.";
  return std::to_string(unpublished) + " log events were not published; the log files hold them.";
}

// Held by pointer and apart from Publisher, so that a thread Stop could not wait for can go on
// using it after the Publisher is gone.
struct Publisher::Core {
  // The queue takes its bound from the member, since `given` has been moved from by then;
  // `settings` must therefore stay declared before `queue`.
  Core(std::unique_ptr<Transport> link, PublisherSettings given)
      : transport(std::move(link)), settings(std::move(given)), queue(settings.queueBound) {}

  std::unique_ptr<Transport> transport;
  const PublisherSettings settings;
  std::function<void(const LinkReport&)> report;

  // Shared with the program's thread, under `mutex`.
  mutable std::mutex mutex;
  BoundedQueue<Pending, AlarmKept> queue;
  std::uint64_t nextSequence = 1;
  std::uint64_t nextOrder = 1;
  logging::StationFacts station;
  bool haveStation = false;
  bool stationDirty = false;
  logging::ChannelFacts channels;
  bool channelsDirty = false;
  bool stopping = false;
  bool finished = false;
  std::condition_variable finishedSignal;
  std::uint64_t delivered = 0;
  // Counted from the numbers given out: after 12 events nextSequence is 13, and with 9 delivered
  // 13 - 1 - 9 leaves 3, whether queued, in flight or dropped.
  std::uint64_t Unpublished() const { return nextSequence - 1 - delivered; }  // the lock held
  std::atomic<bool> up{false};  // read without the lock to decide on a wake

  // The publishing thread's own.
  enum class Link { Down, Waiting, Up } link = Link::Down;
  Clock::time_point nextAttempt;
  Clock::time_point answerDeadline;
  Clock::time_point nextChannels;
  milliseconds retry{0};
  bool saidDown = false;
  bool saidRefused = false;
  std::uint64_t droppedWhenUp = 0;  // the drops counted when the broker last took us
  // By the id Publish gave. Filled only while the link is up and emptied by OnLost, so it is empty
  // during every connection attempt.
  std::map<int, Pending> inFlight;
  std::unordered_map<std::string, std::string> sentRetained;  // this connection's
  std::optional<int> offlineId;
  bool offlineDelivered = false;

  void Run();
  // Called with the mutex free, so that the callback may ask for a Snapshot without blocking on
  // it.
  void Tell(LinkReport::Kind kind, std::string reason, std::uint64_t dropped = 0) {
    if (report) report({kind, std::move(reason), dropped});
  }
  std::uint64_t Dropped() const {
    std::lock_guard lock(mutex);
    return queue.Dropped();
  }
  void Attempt(Clock::time_point now);
  void OnAnswered(bool accepted, const std::string& reason);
  void OnLost(const std::string& reason);
  void OnDelivered(int id);
  void Backoff();
  void SendPending(Clock::time_point now);
  // Log events and alarms while the broker takes them; false when the link went.
  bool SendQueued();
  bool Send(const Message& message);
  bool SendRetained(const Message& message);
  // What a stop waits for. Channel values are left out: a fresh reading on every tick would
  // otherwise keep the flush going to its deadline.
  bool Drained() const {
    std::lock_guard lock(mutex);
    return queue.Empty() && !stationDirty && inFlight.empty();
  }
  milliseconds WaitFrom(Clock::time_point now, Clock::time_point stopDeadline) const;
  void SayOffline();
};

// Sets the next attempt, then doubles the wait for the one after. With the default settings the
// waits are 500, 1000, 2000, 4000, 8000, 16000 and then 30000 ms, until an accepted connection
// starts them over.
void Publisher::Core::Backoff() {
  nextAttempt = Clock::now() + retry;
  retry = std::min(retry * 2, settings.longestRetry);
}

void Publisher::Core::Attempt(Clock::time_point now) {
  if (std::optional<std::string> error = transport->Connect()) {
    link = Link::Waiting;  // so that OnLost takes it down as for a failed answer
    OnLost(*error);
    return;
  }
  link = Link::Waiting;
  answerDeadline = now + settings.answerTimeout;
}

// An answer counts only while one is awaited; one that comes after the deadline took the link down
// is ignored.
void Publisher::Core::OnAnswered(bool accepted, const std::string& reason) {
  if (link != Link::Waiting) return;
  if (!accepted) {
    // Down is set here without OnLost: nothing is in flight yet, and a loss told later for the
    // same connection then returns at once instead of backing off twice.
    link = Link::Down;
    Backoff();
    // A refusal is told even after Unreachable was, but only once; while it stands OnLost stays
    // silent too, until the broker accepts again.
    if (!saidRefused) Tell(LinkReport::Kind::Refused, reason);
    saidRefused = true;
    return;
  }
  link = Link::Up;
  up = true;
  retry = settings.firstRetry;
  // Forgotten so that SendRetained does not hold back a payload that only the earlier connection
  // was given.
  sentRetained.clear();
  nextChannels = Clock::now();
  {
    // The state again for this connection: a broker that restarted holds none of it.
    std::lock_guard lock(mutex);
    stationDirty = haveStation;
  }
  const std::uint64_t dropped = Dropped();
  // Drops are counted over the whole run, so the report gives the difference: 40 at the last
  // acceptance and 52 now make 12. A first connection that succeeds at once is not reported.
  if (saidDown || saidRefused) Tell(LinkReport::Kind::Back, {}, dropped - droppedWhenUp);
  droppedWhenUp = dropped;
  saidDown = saidRefused = false;
  SendRetained(StatusMessage(settings.prefix, true));
}

void Publisher::Core::OnLost(const std::string& reason) {
  // Makes a second call harmless: a failed Publish and the transport's own event may both tell of
  // the same loss.
  if (link == Link::Down) return;
  link = Link::Down;
  up = false;
  {
    // Sent but never acknowledged: back to the front, oldest first, to go again.
    std::vector<Pending> unacknowledged;
    for (auto& [id, pending] : inFlight) unacknowledged.push_back(std::move(pending));
    inFlight.clear();
    // Newest first, because each PushFront goes before the last: orders 7, 6, 5 pushed in turn
    // leave 5 at the head, followed by 6 and 7.
    std::sort(unacknowledged.begin(), unacknowledged.end(),
              [](const Pending& a, const Pending& b) { return a.order > b.order; });
    std::lock_guard lock(mutex);
    for (Pending& pending : unacknowledged) queue.PushFront(std::move(pending));
  }
  Backoff();
  if (!saidDown && !saidRefused) Tell(LinkReport::Kind::Unreachable, reason);
  saidDown = true;
}

void Publisher::Core::OnDelivered(int id) {
  // Checked before the lookup, since the offline status is never put in inFlight.
  if (offlineId == id) offlineDelivered = true;
  auto sent = inFlight.find(id);
  // Status, station and channel messages are not tracked, so their acknowledgements end here.
  if (sent == inFlight.end()) return;
  const bool alarm = sent->second.IsAlarm();
  inFlight.erase(sent);
  // Alarms have no part in `delivered`: Unpublished subtracts it from a count of log events alone.
  if (alarm) return;
  std::lock_guard lock(mutex);
  ++delivered;
}

bool Publisher::Core::Send(const Message& message) {
  if (transport->Publish(message)) return true;
  OnLost("the link took no more messages");
  return false;
}

// Skips a payload this connection already sent on the topic, so a station change sends only those
// of its messages that differ. The payload is noted after Send succeeds, never for one that was
// not taken.
bool Publisher::Core::SendRetained(const Message& message) {
  auto sent = sentRetained.find(message.topic);
  if (sent != sentRetained.end() && sent->second == message.payload) return true;
  if (!Send(message)) return false;
  sentRetained[message.topic] = message.payload;
  return true;
}

// Copies what is due under the lock and sends with it free, so the program's thread never waits
// for the transport.
void Publisher::Core::SendPending(Clock::time_point now) {
  std::optional<logging::StationFacts> changed;
  std::optional<logging::ChannelFacts> latest;
  {
    std::lock_guard lock(mutex);
    if (stationDirty) changed = station;
    // Cleared before sending, so that a change arriving meanwhile sets it again. If sending fails
    // the copy is lost, but OnAnswered marks the station dirty for the next connection.
    stationDirty = false;
    if (channelsDirty && now >= nextChannels) {
      latest = channels;
      channelsDirty = false;
    }
  }
  if (changed) {
    for (const Message& message : StationMessages(settings.prefix, *changed))
      if (!SendRetained(message)) return;
    if (!SendRetained(AlarmStateMessage(settings.prefix, *changed))) return;
  }
  if (!SendQueued()) return;
  // The channel values last: they are latest-only and come again, the events do not.
  if (latest) {
    nextChannels = now + settings.channelInterval;
    for (const logging::ChannelFact& channel : *latest)
      if (!Send(ChannelMessage(settings.prefix, channel))) return;
  }
}

// Stops at inFlightMost and leaves the rest queued, where the bound applies; acknowledgements make
// room for later passes.
bool Publisher::Core::SendQueued() {
  while (link == Link::Up && inFlight.size() < settings.inFlightMost) {
    Pending pending;
    {
      std::lock_guard lock(mutex);
      if (queue.Empty()) return true;
      pending = queue.Pop();
    }
    std::optional<int> id = transport->Publish(MessageOf(settings.prefix, pending));
    if (!id) {
      {
        std::lock_guard lock(mutex);
        // Put back before OnLost runs: OnLost then pushes the older facts in flight ahead of it,
        // which keeps the order.
        queue.PushFront(std::move(pending));
      }
      OnLost("the link took no more messages");
      return false;
    }
    // Kept whole for sending again. Acknowledgements are told only from inside Service, so the id
    // is stored before its own can come.
    inFlight[*id] = std::move(pending);
  }
  return true;
}

// Sleeps until the nearest thing due, one second at most.
milliseconds Publisher::Core::WaitFrom(Clock::time_point now,
                                       Clock::time_point stopDeadline) const {
  Clock::time_point until = now + milliseconds(1000);
  if (link == Link::Down) until = std::min(until, nextAttempt);
  if (link == Link::Waiting) until = std::min(until, answerDeadline);
  if (link == Link::Up) {
    std::lock_guard lock(mutex);
    if (channelsDirty) until = std::min(until, nextChannels);
  }
  until = std::min(until, stopDeadline);
  // Rounded up: with 0.4 ms left a wait of 0 would spin the loop until the time came. A moment
  // already past gives 0.
  return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(until - now));
}

void Publisher::Core::SayOffline() {
  // A clean end sends no last will: the status is said here, and waited for a little.
  std::uint64_t unpublished = 0;
  {
    std::lock_guard lock(mutex);
    unpublished = Unpublished();
  }
  offlineId = transport->Publish(LastStatusMessage(settings.prefix, unpublished));
  const Clock::time_point deadline = Clock::now() + milliseconds(500);
  // Service runs the callbacks that set offlineDelivered or take the link down, so either ends the
  // wait early.
  while (offlineId && !offlineDelivered && link == Link::Up && Clock::now() < deadline)
    transport->Service(milliseconds(50));
  transport->Disconnect();
}

void Publisher::Core::Run() {
  transport->SetEvents({[this](bool accepted, const std::string& reason) {
                          OnAnswered(accepted, reason);
                        },
                        [this](const std::string& reason) { OnLost(reason); },
                        [this](int id) { OnDelivered(id); }});
  retry = settings.firstRetry;
  nextAttempt = Clock::now();
  Clock::time_point stopDeadline = Clock::time_point::max();
  for (;;) {
    const Clock::time_point now = Clock::now();
    bool stop = false;
    {
      std::lock_guard lock(mutex);
      stop = stopping;
    }
    // Set once, on the first pass that sees the stop; later passes must not push it back.
    if (stop && stopDeadline == Clock::time_point::max()) stopDeadline = now + settings.flushAtStop;
    // Without a link there is nothing to flush to, so the loop ends at once; with one it goes on
    // until all is acknowledged or the time is up.
    if (stop && (link != Link::Up || Drained() || now >= stopDeadline)) break;
    if (link == Link::Down && !stop && now >= nextAttempt) Attempt(now);
    if (link == Link::Waiting && now >= answerDeadline) OnLost("no answer from the broker");
    if (link == Link::Up) SendPending(now);
    // The clock is read afresh, since connecting and sending may have taken time since `now`.
    transport->Service(WaitFrom(Clock::now(), stopDeadline));
  }
  if (link == Link::Up) SayOffline();
  up = false;
  std::lock_guard lock(mutex);
  finished = true;
  finishedSignal.notify_all();
}

Publisher::Publisher(std::unique_ptr<Transport> transport, PublisherSettings settings)
    : core_(std::make_unique<Core>(std::move(transport), std::move(settings))) {}

Publisher::~Publisher() { Stop(); }

void Publisher::OnReport(std::function<void(const LinkReport&)> report) {
  core_->report = std::move(report);
}

void Publisher::Start() {
  // The thread gets the Core and not `this`, as it may outlive the Publisher.
  if (!thread_.joinable()) thread_ = std::thread([core = core_.get()] { core->Run(); });
}

Publisher::Counts Publisher::Stop() {
  // Covers a Publisher never started and the destructor after an explicit Stop.
  if (!thread_.joinable()) return Snapshot();
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
  }
  core_->transport->Wake();
  std::unique_lock lock(core_->mutex);
  // A connection attempt the system has not yet given up may outlast the flush: then the
  // thread is left to the end of the process with what it uses, rather than wait for it.
  const auto patience = core_->settings.flushAtStop + milliseconds(2000);
  if (core_->finishedSignal.wait_for(lock, patience, [this] { return core_->finished; })) {
    // Released before Snapshot, which locks the same mutex.
    lock.unlock();
    thread_.join();
    return Snapshot();
  }
  // Taken while core_ still points to the Core; after the release below it is null, which turns
  // the feeding calls into no-ops and makes Snapshot return this copy.
  last_ = SnapshotLocked();
  lock.unlock();
  thread_.detach();
  static_cast<void>(core_.release());
  return last_;
}

void Publisher::LogEventWritten(const logging::LogEventFacts& event) {
  if (!core_) return;
  {
    std::lock_guard lock(core_->mutex);
    // Numbered under the same lock as the push, so queue order and `order` agree. A dropped event
    // keeps its number, which leaves a gap in the sequence.
    core_->queue.Push({event, core_->nextSequence++, core_->nextOrder++});
  }
  // Woken only while connected: otherwise the event waits in the queue, which is read once the
  // broker accepts.
  if (core_->up) core_->transport->Wake();
}

void Publisher::AlarmRaised(const logging::AlarmFacts& alarm) {
  if (!core_) return;
  {
    std::lock_guard lock(core_->mutex);
    core_->queue.Push({alarm, 0, core_->nextOrder++});
  }
  if (core_->up) core_->transport->Wake();
}

void Publisher::TickDone(const logging::StationFacts& station,
                         const logging::ChannelFacts& channels) {
  if (!core_) return;
  bool wake = false;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->haveStation || core_->station != station) {
      core_->station = station;
      core_->haveStation = core_->stationDirty = wake = true;
    }
    core_->channels = channels;
    // One wake for each batch of readings: once the flag is set, WaitFrom already ends at
    // nextChannels, and later ticks merely replace the values.
    wake = wake || !core_->channelsDirty;
    core_->channelsDirty = true;
  }
  if (wake && core_->up) core_->transport->Wake();
}

Publisher::Counts Publisher::Snapshot() const {
  if (!core_) return last_;
  std::lock_guard lock(core_->mutex);
  return SnapshotLocked();
}

Publisher::Counts Publisher::SnapshotLocked() const {
  return {.queued = core_->queue.Size(),
          .dropped = core_->queue.Dropped(),
          .delivered = core_->delivered,
          .unpublished = core_->Unpublished(),
          .connected = core_->up};
}

}  // namespace publish
