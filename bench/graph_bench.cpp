// A graph of a million-item log file: the model keeps every point exact, the picture gets at
// most what its pixel columns can show. Beside it, the naive way: every point a segment.

#include <benchmark/benchmark.h>

#include <string>

#include "forms/Picture.h"
#include "tests/support/LoggingWorld.h"
#include "windows/GraphWindow.h"

namespace {

constexpr int kItems = 1000000;

void PlotInto(benchmark::State& state, bool reduced) {
  testsupport::LoggingWorld world({1996, 5, 20, 9, 0, 0});
  world.system.Start();
  std::string file;
  for (int i = 0; i < kItems; ++i) file += std::to_string((i % 97) * 6.5) + "\r\n";
  world.Write("adc0.log", file);
  logging::GraphPlot& graph = world.system.graph;
  graph.SetupGraphScale(1, kItems, world.table.channels[0]);
  forms::Picture picture("Picture1");
  picture.SetGeometry({0, 0, 8655, 4695});
  windows::ColumnReducer columns(picture);
  columns.SetColumnWidth(graph.scale.scaleWidth / (8655 / forms::kTwipsPerPixel));
  auto sink = [&](const logging::PlotSegment& s) {
    if (reduced)
      columns.Add(s);
    else
      picture.Line(s.fromX, s.fromY, s.toX, s.toY);
  };
  for (auto _ : state) {
    picture.Clear();
    graph.scale.currentX = 0;
    logging::FilePlot plot = graph.PlotFile(world.system.directory, "adc0.log", 1, sink);
    columns.Flush();
    benchmark::DoNotOptimize(plot.items);
  }
  state.counters["segments"] = static_cast<double>(picture.Segments().size());
}

void BM_PlotMillionItems_PerPixelColumn(benchmark::State& state) { PlotInto(state, true); }
void BM_PlotMillionItems_EverySegment(benchmark::State& state) { PlotInto(state, false); }

}  // namespace

BENCHMARK(BM_PlotMillionItems_PerPixelColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotMillionItems_EverySegment)->Unit(benchmark::kMillisecond);
