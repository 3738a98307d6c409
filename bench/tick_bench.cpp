// One sampling tick of the whole program on a bus that does nothing: headless, and with every
// window mirrored by Qt widgets on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "channels/OutputStage.h"
#include "core/Clock.h"
#include "portio/PortIo.h"
#include "portio/SimulatedCard.h"
#include "qt/FormView.h"
#include "tests/support/ProgramWindows.h"
#include "tools/ScriptDialogs.h"
#include "windows/Program.h"

using testsupport::CardForm;

namespace {

struct Headless {
  core::VirtualClock clock{{2027, 1, 1, 12, 0, 0}};
  portio::NullPortIo nullBus;
  portio::SimulatedCard card{"S14", [this] { return clock.Micros(); }};
  tools::ScriptDialogs dialogs;
  windows::Program program;
  // On the no-op bus every value stays the same from tick to tick; on the simulated card
  // with its vessel every label changes, as on a live process.
  explicit Headless(bool live)
      : program(clock, live ? static_cast<portio::PortIo&>(card) : nullBus, dialogs, "/tmp") {
    if (live) card.AttachVessel();
    program.Start();
    // The link on, so the control law runs its full path.
    program.MainForm().Label54.Click();
  }
  void Tick() {
    clock.Advance(1000000);
    program.Tick();
  }
};

void BM_TickHeadless(benchmark::State& state) {
  Headless headless(state.range(0) == 1);
  for (auto _ : state) headless.Tick();
}
BENCHMARK(BM_TickHeadless)->ArgName("live")->Arg(0)->Arg(1);

// The plant guards' share of a tick: channel 0 read into a guard reading and checked against
// every guard armed (a high limit, the sensor check, a loop break while the output stands at
// its largest), none of them tripping.
void BM_GuardCheck(benchmark::State& state) {
  portio::NullPortIo bus;
  acquisition::CardModel card;
  card.LoadCardProfile();
  acquisition::DaOutput da(bus, card);
  channels::ControlState control;
  control.linkOn = 1;
  control.masterSetpoint = 300;
  channels::OutputStage stage(da, control);
  channels::LimitSettings limits;
  limits.highLimit = 1000;
  limits.loopBreakSeconds = 1e9;
  limits.sensorCheck = true;
  stage.SetLimits(limits);
  stage.WriteLaw(stage.LawCeiling());
  channels::ChannelTable table;
  channels::Channel& channel0 = table.channels[0];
  channel0.rawCount = 8192;
  table.ComputeUnitValues(da.countsPerVolt, 6);
  std::int64_t now = 0;
  for (auto _ : state) {
    now += 1000000;
    benchmark::DoNotOptimize(
        stage.CheckGuards(channels::ReadingOf(channel0, true, now, stage, control)));
  }
}
BENCHMARK(BM_GuardCheck);

void BM_TickMirrored(benchmark::State& state) {
  Headless headless(state.range(0) == 1);
  std::vector<std::unique_ptr<qtui::FormView>> views;
  for (forms::Form* form : headless.program.Windows())
    views.push_back(std::make_unique<qtui::FormView>(*form));
  CardForm(headless.program).Show();
  for (auto _ : state) {
    headless.Tick();
    QApplication::processEvents();  // the repaint the tick asked for
  }
}
BENCHMARK(BM_TickMirrored)->ArgName("live")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
