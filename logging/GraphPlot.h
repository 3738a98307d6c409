#pragma once
// The graph's plot as data: its user scale and pen, the source it shows, and the two
// routines the log step draws with. The graph window sets the hooks and draws what they say;
// a file plot hands its segments to a sink of its own.

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelTable.h"
#include "logging/FileReport.h"
#include "logging/ItemValues.h"
#include "logging/LogDirectory.h"

namespace logging {

struct PlotScale {
  double scaleTop = 0;     // unit value at the top edge
  double scaleHeight = 0;  // negative: bottom edge minus top edge
  double scaleWidth = 0;   // x extent; the left edge is x = 0
  double currentX = 0;     // the pen
  double currentY = 0;
};

// The readout labels of the graph window as ShowGraphScale writes them.
struct ScaleReadout {
  std::string currentX;     // Label7
  std::string currentY;     // Label8
  std::string scaleHeight;  // Label13
  std::string scaleWidth;   // Label14
  std::string top;          // Label17
  std::string bottom;       // Label18
};

struct PlotSegment {
  double fromX, fromY, toX, toY;
};

// A whole file drawn: how many items it gave, the lines of those that are no number (left
// out of the plot), and what failed when it could not be read.
struct FilePlot {
  std::int64_t items = 0;
  std::vector<std::int64_t> notNumbers;  // the first few of them
  std::int64_t notNumberCount = 0;
  std::optional<FileFailure> failure;
};

// StepSeconds divided by 10 until it is at most 99.
double GraphStep(double stepSeconds);

using SegmentSink = std::function<void(const PlotSegment&)>;

class GraphPlot {
 public:
  PlotScale scale;
  // GraphSource: true plots the channel-0 log, false the Masterfile.
  bool graphSource = false;
  bool loaded = false;  // the window's plot area exists

  // Readouts of the pen and the scale.
  ScaleReadout ShowGraphScale();
  // The readouts as the last ShowGraphScale would have shown them while nobody watched them
  // (a file plot shows them once, at its end).
  ScaleReadout ShowLastReadout();
  // ShowGraphScale, then a segment from the pen to (pen x + dx, y); the pen ends there.
  void PlotStep(double dx, double y);
  void Clear();
  // The scale of a fresh plot: as wide as the Masterfile, as high as channel 0's range.
  void SetupGraphScale(double stepSeconds, int masterStepCount, const channels::Channel& channel0);
  // Loads the plot area the first time it is drawn into: SetupGraphScale, then onLoad.
  void EnsureLoaded(double stepSeconds, int masterStepCount, const channels::Channel& channel0);
  // The log step's trace: back to the left edge past the right one, then PlotStep.
  void LiveTrace(double dx, double y);
  // A file from its start: item 1 places the pen at the left edge, every later item is one
  // step of `graphStep` further; past the right edge the plot starts again at the left one.
  // Its segments go to `sink`, a callable called directly for each, and it shows no readout
  // (ShowLastReadout does, at the end). `plan` says how the file is read, not what it gives.
  template <class Sink>
  FilePlot PlotFile(LogDirectory& directory, std::string_view fileName, double graphStep,
                    Sink&& sink, const ReadPlan& plan = {}) {
    FilePlot plot;
    auto plotValues = [&](std::span<const double> values) {
      for (const double y : values)
        if (std::optional<PlotSegment> segment = PlotItem(y, graphStep, plot)) sink(*segment);
    };
    plot.failure = ReadItemValues(directory, fileName, plotValues, plan);
    return plot;
  }

  core::Event<const PlotSegment&> onSegment;
  core::Event<> onClear;
  core::Event<const ScaleReadout&> onScaleShown;
  core::Event<> onLoad;

 private:
  // A segment from the pen to (pen x + dx, y); the pen ends there.
  PlotSegment Advance(double dx, double y) {
    const PlotSegment segment{scale.currentX, scale.currentY, scale.currentX + dx, y};
    scale.currentX = segment.toX;
    scale.currentY = segment.toY;
    return segment;
  }
  // An item of a file plot, of value `y` (NaN when it is no number), counted in `plot`, and
  // the segment it draws, if any. Inline: a file gives it a million times.
  std::optional<PlotSegment> PlotItem(double y, double graphStep, FilePlot& plot) {
    // Each line gives one item: the count is the item's line.
    ++plot.items;
    if (!std::isfinite(y)) {  // a point beyond every scale cannot be drawn
      CountNotNumber(plot);
      return std::nullopt;
    }
    if (scale.scaleWidth < scale.currentX) {
      Clear();
      scale.currentX = 0;
    }
    if (plot.items == plot.notNumberCount + 1) {  // no item before this one was a number
      scale.currentY = y;                         // the first number only places the pen
      return std::nullopt;
    }
    shown_ = scale;  // what PlotStep's readout would have shown
    return Advance(graphStep, y);
  }
  // The last item of `plot` counted as no number.
  static void CountNotNumber(FilePlot& plot);

  // The scale as the readouts last showed it, or would have.
  PlotScale shown_;
};

}  // namespace logging
