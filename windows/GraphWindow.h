#pragma once
// The graph window: the plot of the Masterfile or of channel 0's log, its scale with the zoom
// buttons and the scroll bar, the readouts, and the live trace the logger draws into it,
// shown or hidden.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "channels/ChannelTable.h"
#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "channels/Timing.h"
#include "core/Event.h"
#include "forms/Dialogs.h"
#include "logging/LogSystem.h"
#include "windows/Diagram1.h"
#include "windows/HelpLine.h"

namespace windows {

// Reduces plot segments to what one pixel column can show: within a column the run of
// segments becomes its way in, its lowest and highest value and its way out. Flush at the end
// of every action.
class ColumnReducer {
 public:
  explicit ColumnReducer(forms::Picture& picture) : picture_(picture) {}
  // Plot units per pixel column; zero or less passes every segment through.
  void SetColumnWidth(double width) { columnWidth_ = width; }
  // Inline for a segment within the open column, which most are.
  void Add(const logging::PlotSegment& segment) {
    if (open_ && columnWidth_ > 0 && std::isfinite(segment.toX) && std::isfinite(segment.fromX) &&
        ColumnOf(segment.toX) == column_) {
      lowY_ = std::min(lowY_, segment.toY);
      highY_ = std::max(highY_, segment.toY);
      toX_ = segment.toX;
      toY_ = segment.toY;
      changed_ = true;
      return;
    }
    AddBeyondColumn(segment);
  }
  void Flush();
  // Shows the open column as it stands and keeps it open: a live trace draws each event at once
  // and still holds at most three lines a pixel column.
  void Show();
  void Clear() {
    open_ = false;
    shown_ = 0;
  }

 private:
  std::int64_t ColumnOf(double x) const {
    const double column = x / columnWidth_;
    // floor by the integer cut, one down below a negative fraction; past 2^63 as floor gives it
    if (!(std::fabs(column) < 0x1p63)) return static_cast<std::int64_t>(std::floor(column));
    const auto cut = static_cast<std::int64_t>(column);
    return cut - (static_cast<double>(cut) > column);
  }
  // A segment that opens a column, or that no column takes.
  void AddBeyondColumn(const logging::PlotSegment& segment);
  // The open column's lines; returns how many it drew.
  std::size_t DrawColumn();

  forms::Picture& picture_;
  double columnWidth_ = 0;
  bool open_ = false;
  std::size_t shown_ = 0;  // lines of the open column already in the picture
  bool changed_ = false;   // the open column took a segment since it was shown
  std::int64_t column_ = 0;
  double fromX_ = 0, fromY_ = 0, lowY_ = 0, highY_ = 0, toX_ = 0, toY_ = 0;
};

class GraphWindow {
 public:
  GraphWindow(Diagram1& window, logging::LogSystem& logs,
              const channels::MasterfileEntries& masterfileEntries,
              const channels::TimingState& timing, const channels::ChannelTable& table,
              channels::OutputStage& output, forms::Dialogs& dialogs, HelpLine& help);

  // The main window's menu: the scale from channel 0 with the scroll bar on its top, the
  // window shown, the source plotted.
  void Open();
  // Closing it through its frame unloads it: every control as designed, and the next use
  // loads it as the first did (a fresh scale, an empty plot).
  void Unload();

 private:
  void Load();
  void SetupGraphScale();
  void SetupScrollBar();
  // PlotLogFile for the log, PlotMasterFile for the Masterfile: the whole file, anew.
  void PlotSelected(bool logFile);
  void RedrawFromList();
  void Zoom(double heightFactor, double widthFactor);
  void ScrollTo(int value);
  // Label17 and Label18 from the top edge.
  void ShowTop();
  void ShowScale(const logging::ScaleReadout& readout);
  void UpdateColumns();
  // Between the plot's scale and the picture's, which keeps the scale its drawing was made in
  // until the next clear (a scroll moves the scale, not what is drawn).
  logging::PlotSegment ToPicture(const logging::PlotSegment& segment) const;
  logging::PlotSegment FromPicture(const logging::PlotSegment& segment) const;

  Diagram1& window_;
  logging::LogSystem& logs_;
  logging::GraphPlot& graph_;
  const channels::MasterfileEntries& masterfileEntries_;
  const channels::TimingState& timing_;
  const channels::ChannelTable& table_;
  channels::OutputStage& output_;
  forms::Dialogs& dialogs_;
  HelpLine& help_;
  ColumnReducer columns_;
  bool placingBar_ = false;  // the program moving the scroll bar is no scroll
  std::vector<core::Connection> connections_;
};

}  // namespace windows
