// A graph of a million-item log file: the model keeps every point exact, the picture gets at
// most what its pixel columns can show. Beside it, the naive way: every point a segment.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "forms/Picture.h"
#include "logging/LogSystem.h"
#include "logging/PosixFileSystem.h"
#include "portio/PortIo.h"
#include "tests/support/TemporaryDirectory.h"
#include "windows/GraphWindow.h"

namespace {

constexpr int kItems = 1000000;

class NoPorts : public portio::PortIo {
 public:
  int Aginp(std::int16_t) override { return 0; }
  void agOutp(std::int16_t, int) override {}
};

struct GraphBench {
  GraphBench() {
    system.Start();
    std::ofstream file(system.directory.PathOf("adc0.log"), std::ios::binary);
    for (int i = 0; i < kItems; ++i) file << (i % 97) * 6.5 << "\r\n";
    picture.SetGeometry({0, 0, 8655, 4695});
    system.graph.SetupGraphScale(1, kItems, table.channels[0]);
    picture.SetScale(0, system.graph.scale.scaleTop, system.graph.scale.scaleWidth,
                     system.graph.scale.scaleHeight);
  }
  testsupport::TemporaryDirectory base;
  NoPorts ports;
  acquisition::CardModel card;
  acquisition::DaOutput da{ports, card};
  channels::GlobalState global;
  channels::TimingState timing;
  channels::ChannelTable table;
  channels::ControlState control;
  logging::PosixFileSystem files;
  logging::LogSystem system{files, base.Path(), global, timing,
                            table, control,     da,     {1996, 5, 20, 9, 0, 0}};
  forms::Picture picture{"Picture1"};
};

void PlotInto(benchmark::State& state, bool reduced) {
  GraphBench bench;
  windows::ColumnReducer columns(bench.picture);
  columns.SetColumnWidth(bench.system.graph.scale.scaleWidth / (8655 / 15));
  bench.system.graph.onSegment = [&](const logging::PlotSegment& s) {
    if (reduced)
      columns.Add(s);
    else
      bench.picture.Line(s.fromX, s.fromY, s.toX, s.toY);
  };
  for (auto _ : state) {
    bench.picture.Clear();
    bench.system.graph.scale.currentX = 0;
    logging::FilePlot plot = bench.system.graph.PlotFile(bench.system.directory, "adc0.log", 1);
    columns.Flush();
    benchmark::DoNotOptimize(plot.items);
  }
  state.counters["segments"] = static_cast<double>(bench.picture.Segments().size());
}

void BM_PlotMillionItems_PerPixelColumn(benchmark::State& state) { PlotInto(state, true); }
void BM_PlotMillionItems_EverySegment(benchmark::State& state) { PlotInto(state, false); }

}  // namespace

BENCHMARK(BM_PlotMillionItems_PerPixelColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotMillionItems_EverySegment)->Unit(benchmark::kMillisecond);
