// The graph of the logged channel: the trace of a log step, the step width and a file plotted
// across the edge of the scale.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "logging/GraphPlot.h"
#include "tests/support/MasterfileFixture.h"

namespace {

using testsupport::At;
using testsupport::kMorning;
using testsupport::LoggerRun;

TEST_F(LoggerRun, TheLogStepTracesChannelZeroOnTheGraph) {
  world.table.channels[0].unitText = channels::UnitText::Text("150");
  ElevenEntries();
  std::vector<logging::PlotSegment> segments;
  int clears = 0;
  const core::Connection traced = world.system.graph.onSegment.Connect(
      [&](const logging::PlotSegment& s) { segments.push_back(s); });
  const core::Connection cleared = world.system.graph.onClear.Connect([&] { ++clears; });
  Start();
  RunSeconds(At(10, 0, 0), At(10, 10, 0));
  // Loaded on the first point: 60 s steps across 11 entries.
  EXPECT_DOUBLE_EQ(world.system.graph.scale.scaleWidth, 660);
  EXPECT_DOUBLE_EQ(world.system.graph.scale.scaleTop, 650);
  ASSERT_EQ(segments.size(), 6u);  // one a log event
  EXPECT_DOUBLE_EQ(segments[0].fromX, 0);
  EXPECT_DOUBLE_EQ(segments[0].toX, 60);
  EXPECT_DOUBLE_EQ(segments[0].toY, 150);
  EXPECT_DOUBLE_EQ(segments[5].toX, 360);
  EXPECT_EQ(clears, 0);
  logging::ScaleReadout readout = world.system.graph.ShowGraphScale();
  EXPECT_EQ(readout.currentX, "360");
  EXPECT_EQ(readout.bottom, "0");
}

TEST(GraphStep, StepSecondsCutByTensToAtMost99) {
  // A step time that is no finite number ends too, with the widest step.
  const std::pair<double, double> cases[] = {
      {3600, 36}, {60, 60}, {100, 10}, {99, 99}, {2, 2}, {HUGE_VAL, 99}, {std::nan(""), 99}};
  for (auto [seconds, step] : cases) EXPECT_EQ(logging::GraphStep(seconds), step) << seconds;
}

TEST(GraphPlot, AFileOfThirtyHourlyItemsWrapsBeforeItem27) {
  testsupport::LoggingWorld world{kMorning};
  ASSERT_FALSE(world.system.Start());  // the log directory
  logging::GraphPlot& graph = world.system.graph;
  channels::Channel channel0;  // reduction 0, multiplicator 1, offset 0: 0..10
  graph.SetupGraphScale(3600, 24, channel0);
  EXPECT_EQ(graph.scale.scaleWidth, 864);
  EXPECT_EQ(graph.scale.scaleTop, 10);
  EXPECT_EQ(graph.scale.scaleHeight, -10);
  std::string file;
  for (int item = 1; item <= 30; ++item) file += std::to_string(item) + "\r\n";
  world.Write("adc0.log", file);
  std::vector<logging::PlotSegment> segments;
  int clears = 0;
  auto sink = [&](const logging::PlotSegment& segment) { segments.push_back(segment); };
  const core::Connection cleared = graph.onClear.Connect([&] { ++clears; });
  logging::FilePlot plot = graph.PlotFile(world.system.directory, "adc0.log", 36, sink);
  EXPECT_EQ(plot.items, 30);
  ASSERT_EQ(segments.size(), 29u);
  EXPECT_EQ(segments[23].toX, 864);  // item 25 on the right edge
  EXPECT_EQ(segments[24].toX, 900);  // item 26 beyond it
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(segments[25].fromX, 0);  // item 27 from the left edge at the value of item 26
  EXPECT_EQ(segments[25].fromY, 26);
  EXPECT_EQ(segments[25].toX, 36);

  // One item only places the pen; two draw one segment from x = 0.
  for (auto [text, drawn] : {std::pair{"5\r\n", 0u}, {"5\r\n6\r\n", 1u}}) {
    segments.clear();
    graph.scale.currentX = 0;
    world.Write("adc0.log", text);
    EXPECT_EQ(graph.PlotFile(world.system.directory, "adc0.log", 36, sink).items, drawn + 1);
    ASSERT_EQ(segments.size(), drawn);
  }
  EXPECT_EQ(segments[0].fromX, 0);
  EXPECT_EQ(segments[0].toX, 36);
}

}  // namespace
