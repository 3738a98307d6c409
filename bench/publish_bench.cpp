// What publishing costs the program's thread: one sampling tick of the whole headless program
// logging every step, without publishing, publishing to a live broker of its own, and to an
// unreachable one; and one log event (four files, synced) with and without publishing.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/Clock.h"
#include "logging/LogSystem.h"
#include "portio/SimulatedCard.h"
#include "publish/Publisher.h"
#include "tests/support/Broker.h"
#include "tests/support/LoggingWorld.h"
#include "tools/ScriptDialogs.h"
#include "windows/Program.h"

namespace {

enum Publishing { kNone = 0, kLive = 1, kUnreachable = 2 };

// One broker for the whole run, stopped at exit so that no mosquitto outlives the benchmark.
testsupport::Broker& LiveBroker() {
  static testsupport::Broker broker;
  static const bool started = broker.Start();
  if (!started) std::abort();
  return broker;
}

std::unique_ptr<publish::Publisher> MakePublisher(int kind) {
  if (kind == kNone) return nullptr;
  publish::Target target;
  target.host = "127.0.0.1";
  target.port = kind == kLive ? LiveBroker().Port() : testsupport::FreePort();
  target.prefix = "bench";
  auto publisher = std::make_unique<publish::Publisher>(
      testsupport::MqttTransport(target), publish::PublisherSettings{.prefix = "bench"});
  publisher->Start();
  if (kind == kLive)
    while (!publisher->Snapshot().connected) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return publisher;
}

const char* Label(int kind) {
  return kind == kNone ? "none" : kind == kLive ? "live broker" : "unreachable broker";
}

// The program on the simulated vessel, the link on, so every tick runs its full path.
void BM_Tick(benchmark::State& state) {
  std::unique_ptr<publish::Publisher> publisher = MakePublisher(static_cast<int>(state.range(0)));
  core::VirtualClock clock{{2027, 1, 1, 12, 0, 0}};
  portio::SimulatedCard card{"S14", [&clock] { return clock.Micros(); }};
  card.AttachVessel();
  tools::ScriptDialogs dialogs;
  testsupport::TemporaryDirectory base;
  windows::Program program(clock, card, dialogs, base.Path());
  program.ReportTo(publisher.get());
  program.Start();
  program.MainForm().Label54.Click();
  for (auto _ : state) {
    clock.Advance(200000);  // a 0.2 s tick
    program.Tick();
  }
  state.SetLabel(Label(static_cast<int>(state.range(0))));
  program.ReportTo(nullptr);
  if (publisher) state.counters["dropped"] = static_cast<double>(publisher->Snapshot().dropped);
}
BENCHMARK(BM_Tick)->ArgName("publishing")->Arg(kNone)->Arg(kLive)->Arg(kUnreachable);

// One log event of channels 0 to 2 into the four files, each line synced.
void BM_LogEvent(benchmark::State& state) {
  std::unique_ptr<publish::Publisher> publisher = MakePublisher(static_cast<int>(state.range(0)));
  const core::LocalDateTime start{1996, 5, 20, 9, 0, 0};
  testsupport::LoggingWorld world(start);
  world.timing.stepTimeNumber = world.timing.stepSeconds = 1;
  world.timing.logTimeSeconds = 2;
  world.system.Start();
  world.system.records.SetEventSink(publisher.get());
  world.table.SelectLogChannel(2);
  for (int k = 0; k <= 2; ++k)
    world.table.channels[static_cast<std::size_t>(k)].unitText = channels::UnitText::Text("243.75");
  world.system.state.masterValueText = "245";
  core::TimePoint at = core::TimePoint::FromLocal(start);
  for (auto _ : state) {
    world.system.state.nextLogTime = at;
    logging::LogEvent event = world.system.records.WriteLogRecords(at, world.system.state);
    if (!event.files.Ok()) std::abort();
    at = at.PlusMicros(core::TimePoint::kMicrosPerSecond);
  }
  world.system.records.SetEventSink(nullptr);
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LogEvent)->ArgName("publishing")->Arg(kNone)->Arg(kLive)->Arg(kUnreachable)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The program thread's share of publishing a log event alone: the facts handed over.
void BM_LogEventHandOver(benchmark::State& state) {
  std::unique_ptr<publish::Publisher> publisher = MakePublisher(static_cast<int>(state.range(0)));
  logging::LogEventFacts event{core::TimePoint::FromSeconds(1), "245",
                               {{0, 243.75, "243.75"}, {1, 243.75, "243.75"}, {2, 1, "1"}}};
  for (auto _ : state) publisher->LogEventWritten(event);
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LogEventHandOver)->ArgName("publishing")->Arg(kLive)->Arg(kUnreachable)->Iterations(200000);

}  // namespace
