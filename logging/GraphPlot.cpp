#include "logging/GraphPlot.h"

#include <cmath>

#include "core/NumberText.h"

namespace logging {

double GraphStep(double stepSeconds) {
  // A step time that is no finite number gets the widest step shown; the loop ends for any other.
  if (!std::isfinite(stepSeconds)) return 99;
  double step = stepSeconds;
  while (step > 99) step /= 10;  // at most 308 divisions
  return step;
}

namespace {

ScaleReadout ReadoutOf(const PlotScale& scale) {
  using core::NumberText;
  ScaleReadout readout{NumberText(scale.currentX),    NumberText(scale.currentY),
                       NumberText(scale.scaleHeight), NumberText(scale.scaleWidth),
                       NumberText(scale.scaleTop),    {}};
  // The bottom is the shown top plus the height, as the labels compute it.
  readout.bottom = NumberText(core::LeadingNumber(readout.top) + scale.scaleHeight);
  return readout;
}

}  // namespace

ScaleReadout GraphPlot::ShowGraphScale() {
  shown_ = scale;
  ScaleReadout readout = ReadoutOf(scale);
  onScaleShown(readout);
  return readout;
}

ScaleReadout GraphPlot::ShowLastReadout() {
  ScaleReadout readout = ReadoutOf(shown_);
  onScaleShown(readout);
  return readout;
}

void GraphPlot::PlotStep(double dx, double y) {
  // The readout is derived from the scale; with nobody to show it, it is not made yet.
  if (onScaleShown)
    ShowGraphScale();
  else
    shown_ = scale;
  const PlotSegment segment = Advance(dx, y);
  onSegment(segment);
}

void GraphPlot::Clear() {
  onClear();
}

void GraphPlot::SetupGraphScale(double stepSeconds, int masterStepCount,
                                const channels::Channel& channel0) {
  scale.scaleWidth = GraphStep(stepSeconds) * masterStepCount;
  double span = (10 - channel0.rangeReduction) * channel0.scaleMultiplicator;
  scale.scaleHeight = 0 - span;
  scale.scaleTop = channel0.unitOffset + span;
}

void GraphPlot::EnsureLoaded(double stepSeconds, int masterStepCount,
                             const channels::Channel& channel0) {
  if (loaded) return;
  loaded = true;
  SetupGraphScale(stepSeconds, masterStepCount, channel0);
  onLoad();
}

void GraphPlot::LiveTrace(double dx, double y) {
  if (scale.currentX >= scale.scaleWidth) {
    Clear();
    scale.currentX = 0;
  }
  PlotStep(dx, y);
}

void GraphPlot::CountNotNumber(FilePlot& plot) {
  constexpr std::size_t kNamedNotNumbers = 5;
  if (plot.notNumbers.size() < kNamedNotNumbers) plot.notNumbers.push_back(plot.items);
  ++plot.notNumberCount;
}

}  // namespace logging
