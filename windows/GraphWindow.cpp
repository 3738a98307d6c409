/*
 * Draws the graph model's segments into the picture and lets the window's controls change the
 * model's scale and source. Segments arrive in the model's units, are converted to the picture's
 * scale and merged to a few lines per pixel column before they are drawn. A file plot adds all its
 * segments and flushes once, while live segments are shown one by one. The scale in the graph
 * model is the shared state: scrolling changes it alone, and UpdateColumns brings the picture and
 * the column width in line with it.
 */
#include "windows/GraphWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/NumberText.h"
#include "logging/LogDirectory.h"
#include "logging/LogTexts.h"
#include "windows/GraphPresenter.h"

namespace windows {

namespace {

// "Item 12 of adc0.log is no number and was left out." and the like.
std::string NotNumbersText(const logging::FilePlot& plot, const std::string& path) {
  std::string lines;
  for (std::int64_t line : plot.notNumbers)
    lines += (lines.empty() ? "" : ", ") + std::to_string(line);
  if (plot.notNumberCount > static_cast<std::int64_t>(plot.notNumbers.size())) lines += ", ...";
  const bool one = plot.notNumberCount == 1;
  return std::string(one ? "Line " : "Lines ") + lines + " of " + path + (one ? " is" : " are") +
         " no number and left out of the graph.";
}

}  // namespace

void ColumnReducer::AddBeyondColumn(const logging::PlotSegment& segment) {
  // Without a positive column width or finite x values no column number can be worked out, so the
  // segment is drawn as it is. The open column is closed first, which keeps the lines in the order
  // of the values.
  if (!(columnWidth_ > 0) || !std::isfinite(segment.toX) || !std::isfinite(segment.fromX)) {
    Flush();
    picture_.Line(segment.fromX, segment.fromY, segment.toX, segment.toY);
    return;
  }
  const std::int64_t column = ColumnOf(segment.toX);
  // Closing the previous column leaves its lines in the picture for good and resets the count of
  // shown lines, so that showing the new column cannot remove them.
  Flush();
  open_ = true;
  changed_ = true;
  column_ = column;
  fromX_ = segment.fromX;
  fromY_ = segment.fromY;
  // Only the end point counts towards the column's range; the start belongs to the way in. With a
  // column width of 1, a segment from (1.8, 5) to (2.1, 7) opens column 2 with lowest, highest and
  // last value all 7.
  lowY_ = highY_ = toY_ = segment.toY;
  toX_ = segment.toX;
}

// Once closed, a column's lines are no longer counted as replaceable. A second call finds no open
// column and does nothing.
void ColumnReducer::Flush() {
  if (!open_) return;
  Show();
  open_ = false;
  shown_ = 0;
}

void ColumnReducer::Show() {
  if (!open_ || !changed_) return;
  // Takes back the lines of the last showing and draws the column anew. This relies on those lines
  // still being the last in the picture, so nothing else may draw there while a column is open.
  picture_.RemoveLast(shown_);
  shown_ = DrawColumn();
  changed_ = false;
}

std::size_t ColumnReducer::DrawColumn() {
  // Into the column, its whole height, and out at its last value.
  std::size_t lines = 1;
  // Entering from 5 and taking the values 7, 3 and 6 gives three lines: 5 to 3, 3 to 7 and 7 to 6.
  // A column with a single value needs just this first one.
  picture_.Line(fromX_, fromY_, toX_, lowY_);
  if (highY_ != lowY_) {
    picture_.Line(toX_, lowY_, toX_, highY_);
    ++lines;
  }
  if (toY_ != highY_) {
    picture_.Line(toX_, highY_, toX_, toY_);
    ++lines;
  }
  picture_.SetCurrent(toX_, toY_);
  return lines;
}

GraphWindow::GraphWindow(Diagram1& window, logging::LogSystem& logs,
                         const channels::MasterfileEntries& masterfileEntries,
                         const channels::TimingState& timing, const channels::ChannelTable& table,
                         channels::OutputStage& output, forms::Dialogs& dialogs, HelpLine& help)
    : window_(window),
      logs_(logs),
      graph_(logs.graph),
      masterfileEntries_(masterfileEntries),
      timing_(timing),
      table_(table),
      output_(output),
      dialogs_(dialogs),
      help_(help),
      columns_(window.Picture1) {
  connections_.push_back(graph_.onLoad.Connect([this] { Load(); }));
  // Like a canvas: what is drawn stays where it was drawn until the plot is cleared, which
  // takes the scale as it stands then.
  connections_.push_back(graph_.onClear.Connect([this] {
    // The open column is dropped, not flushed, because its lines vanish with the picture. A count
    // of shown lines left over from it would make the next Show remove lines of the new plot.
    columns_.Clear();
    window_.Picture1.Clear();
    UpdateColumns();
  }));
  // The live trace: one segment a log event, shown at once, reduced to its pixel column.
  connections_.push_back(graph_.onSegment.Connect([this](const logging::PlotSegment& segment) {
    columns_.Add(ToPicture(segment));
    columns_.Show();
  }));
  connections_.push_back(graph_.onScaleShown.Connect(
      [this](const logging::ScaleReadout& readout) { ShowScale(readout); }));

  // The factors are copied into the handler, which outlives this lambda. They multiply the scale
  // as it stands, so two presses of Command1 leave a quarter of the height.
  auto zoom = [this](const char* button, double height, double width) {
    connections_.push_back(window_.Get<forms::Button>(button).onClick.Connect(
        [this, height, width] { Zoom(height, width); }));
  };
  zoom("Command1", 0.5, 1);  // vertical "+": half the range, the top edge stays
  zoom("Command2", 2, 1);
  zoom("Command6", 1, 0.5);
  zoom("Command5", 1, 2);
  // While SetupScrollBar places the bar, its rounded and limited value must not overwrite the
  // exact top edge in the scale.
  connections_.push_back(window_.VScroll2.onChange.Connect([this] {
    if (!placingBar_) ScrollTo(window_.VScroll2.Value());
  }));
  // Scrolling moves only the top edge and its readouts; the curve is drawn again when the bar is
  // left.
  connections_.push_back(window_.VScroll2.onLeave.Connect([this] { RedrawFromList(); }));
  connections_.push_back(window_.Picture1.onMouseMove.Connect([this](double x, double y) {
    // The pointer is converted as a segment of no length. Rounding down applies below zero too:
    // -0.5 is shown as -1.
    const logging::PlotSegment at = FromPicture({x, y, x, y});
    window_.Get<forms::Label>("Label2").SetText(core::NumberText(std::floor(at.toX)));
    window_.Get<forms::Label>("Label4").SetText(core::NumberText(std::floor(at.toY)));
  }));
  connections_.push_back(window_.Label19.ConnectAction([this] {
    // A click switches to the other source; true stands for the log, false for the Masterfile. The
    // caption set here stays until PlotSelected replaces it at its end.
    const bool logFile = !graph_.graphSource;
    window_.Label19.SetText(std::string(
        SourceCaption(logFile ? GraphSourceView::ChosenLog : GraphSourceView::Masterfile)));
    PlotSelected(logFile);
  }));
  connections_.push_back(
      window_.Get<forms::Button>("Command3D3").onClick.Connect([this] {  // "Init"
        // Starts from a freshly computed scale, which drops zoom and scroll, whereas Command3D2
        // plots again in the present one.
        SetupGraphScale();
        PlotSelected(graph_.graphSource);
      }));
  connections_.push_back(window_.Get<forms::Button>("Command3D2").onClick.Connect([this] {
    PlotSelected(graph_.graphSource);
  }));
  connections_.push_back(
      window_.Get<forms::Button>("Command3D1").onClick.Connect([this] { window_.Hide(); }));
  connections_.push_back(window_.FindMenu("Close")->onClick.Connect([this] { window_.Hide(); }));
  connections_.push_back(
      window_.FindMenu("Load_Masterfile")->onClick.Connect([this] { PlotSelected(false); }));
  connections_.push_back(
      window_.FindMenu("Load_Loggfile")->onClick.Connect([this] { PlotSelected(true); }));
  connections_.push_back(window_.FindMenu("Index")->onClick.Connect([] {}));
}

// The order matters: the scroll bar takes its range and position from the scale, so the scale has
// to be set up first, and the plot needs both the loaded model and the final scale.
void GraphWindow::Open() {
  graph_.EnsureLoaded(timing_.stepSeconds, masterfileEntries_.masterStepCount, table_.channels[0]);
  SetupGraphScale();
  SetupScrollBar();
  window_.Show();
  PlotSelected(graph_.graphSource);
}

void GraphWindow::Load() {
  SetupScrollBar();
  UpdateColumns();
}

void GraphWindow::Unload() {
  // Makes the next EnsureLoaded start afresh. The open column is forgotten as well, so that none
  // of it is drawn into the window after its reset.
  graph_.loaded = false;
  graph_.scale = {};
  columns_.Clear();
  window_.Unload();
}

void GraphWindow::SetupGraphScale() {
  graph_.SetupGraphScale(timing_.stepSeconds, masterfileEntries_.masterStepCount,
                         table_.channels[0]);
  UpdateColumns();
}

void GraphWindow::SetupScrollBar() {
  forms::ScrollBar& bar = window_.VScroll2;
  placingBar_ = true;
  // The range is twice the height whatever its sign: a height of -200 gives a bar from 0 to 400.
  const double range = std::fabs(graph_.scale.scaleHeight) * 2;
  // A range beyond a scroll bar's reach is cut to it.
  const int maximum =
      static_cast<int>(std::min(range, static_cast<double>(forms::ScrollBar::kLargestValue)));
  bar.SetRange(0, maximum);
  bar.SetLargeChange(100);
  bar.SetSmallChange(1);
  // The value is the top edge, as every scroll takes it, as near as the bar can hold it; the
  // top stays exactly where the scale put it.
  const double top = std::isfinite(graph_.scale.scaleTop) ? std::round(graph_.scale.scaleTop) : 0;
  // With a bar ending at 400, a top of 450.4 puts the bar at 400 while the scale keeps 450.4. A
  // top that is not finite was replaced by 0 above, since it has no integer value to convert to.
  bar.SetValue(static_cast<int>(std::clamp(top, 0.0, static_cast<double>(maximum))));
  placingBar_ = false;
}

namespace {

// A segment from one plot scale into another (left edges at x = 0).
logging::PlotSegment Rescaled(const logging::PlotSegment& s, double fromTop, double fromHeight,
                              double fromWidth, double toTop, double toHeight, double toWidth) {
  // Equal scales hand the segment back untouched, which spares it any rounding; a source scale
  // without height or width does the same, because the conversion would divide by zero.
  if (fromTop == toTop && fromHeight == toHeight && fromWidth == toWidth) return s;
  if (fromHeight == 0 || fromWidth == 0) return s;
  auto x = [&](double value) { return value / fromWidth * toWidth; };
  auto y = [&](double value) { return toTop + (value - fromTop) / fromHeight * toHeight; };
  return {x(s.fromX), y(s.fromY), x(s.toX), y(s.toY)};
}

}  // namespace

// Keeps a point's relative place in the window. If a scroll has moved the top from 100 to 50 at a
// height of -100, the value 30 lies a fifth of the way down and is drawn where the picture's older
// scale has 80.
logging::PlotSegment GraphWindow::ToPicture(const logging::PlotSegment& segment) const {
  const logging::PlotScale& model = graph_.scale;
  const forms::Picture& picture = window_.Picture1;
  return Rescaled(segment, model.scaleTop, model.scaleHeight, model.scaleWidth, picture.ScaleTop(),
                  picture.ScaleHeight(), picture.ScaleWidth());
}

logging::PlotSegment GraphWindow::FromPicture(const logging::PlotSegment& segment) const {
  const logging::PlotScale& model = graph_.scale;
  const forms::Picture& picture = window_.Picture1;
  return Rescaled(segment, picture.ScaleTop(), picture.ScaleHeight(), picture.ScaleWidth(),
                  model.scaleTop, model.scaleHeight, model.scaleWidth);
}

void GraphWindow::UpdateColumns() {
  // At least one pixel, so the division below holds for a picture without width. A scale 1200
  // units wide on 600 pixels gives columns of 2 units.
  const int pixels = std::max(1, window_.Picture1.Geometry().width / forms::kTwipsPerPixel);
  columns_.SetColumnWidth(graph_.scale.scaleWidth / pixels);
  window_.Picture1.SetScale(0, graph_.scale.scaleTop, graph_.scale.scaleWidth,
                            graph_.scale.scaleHeight);
}

void GraphWindow::ShowScale(const logging::ScaleReadout& readout) {
  const std::pair<const char*, const std::string*> labels[] = {
      {"Label7", &readout.currentX},     {"Label8", &readout.currentY},
      {"Label13", &readout.scaleHeight}, {"Label14", &readout.scaleWidth},
      {"Label17", &readout.top},         {"Label18", &readout.bottom}};
  for (auto [label, text] : labels) window_.Get<forms::Label>(label).SetText(*text);
}

void GraphWindow::PlotSelected(bool logFile) {
  graph_.EnsureLoaded(timing_.stepSeconds, masterfileEntries_.masterStepCount, table_.channels[0]);
  dialogs_.SetBusyPointer(true);
  output_.Zero();
  graph_.graphSource = logFile;
  graph_.Clear();
  graph_.scale.currentX = 0;
  graph_.ShowGraphScale();
  const double step = logging::GraphStep(timing_.stepSeconds);
  // The list in memory only decides whether there is anything to plot; the values themselves are
  // read from the file. With an empty list the plot stays cleared, but the caption still names the
  // source.
  const logging::ValueList& guard = logFile ? logs_.lists.list4 : logs_.lists.list1;
  if (!guard.Empty()) {
    // One action: the picture is mirrored once, the readouts are shown once, at the end.
    forms::Control::Batch batch(window_.Picture1);
    const std::string fileName(logFile ? logging::kChannel0LogFile : logging::kMasterFile);
    logging::FilePlot plot =
        graph_.PlotFile(logs_.directory, fileName, step,
                        [this](const logging::PlotSegment& s) { columns_.Add(ToPicture(s)); });
    // The callback only adds segments, so without this the last column would be missing from the
    // picture.
    columns_.Flush();
    graph_.ShowLastReadout();  // as the last step showed it: the pen before that step
    window_.Get<forms::Label>("Label16").SetText(std::to_string(plot.items));
    if (plot.failure)
      help_.Show(plot.failure->Text());
    else if (plot.notNumberCount > 0)
      help_.Show(NotNumbersText(plot, logs_.directory.PathOf(fileName)));
  }
  window_.Label19.SetText(std::string(
      SourceCaption(logFile ? GraphSourceView::PlottedLog : GraphSourceView::Masterfile)));
  dialogs_.SetBusyPointer(false);
}

void GraphWindow::ScrollTo(int value) {
  // The picture's own scale is left alone, so what is drawn stays put and mouse readings already
  // follow the new top.
  graph_.scale.scaleTop = value;
  ShowTop();
}

void GraphWindow::ShowTop() {
  forms::Label& top = window_.Get<forms::Label>("Label17");
  top.SetText(core::NumberText(graph_.scale.scaleTop));
  // The bottom is worked out from the top as shown, so the two readouts fit each other: a shown
  // top of 200 and a height of -400 give -200.
  window_.Get<forms::Label>("Label18").SetText(
      core::NumberText(core::LeadingNumber(top.Text()) + graph_.scale.scaleHeight));
}

void GraphWindow::RedrawFromList() {
  graph_.scale.currentX = 0;
  // Each scroll has moved the top to the bar's value already; a bar only left keeps the top.
  ShowTop();
  UpdateColumns();
  graph_.Clear();
  logging::ValueList& list4 = logs_.lists.list4;
  if (list4.Empty()) return;
  // The pen starts at the first value's height, so the curve does not begin with a jump from
  // wherever the last plot ended.
  graph_.scale.currentY = core::LeadingNumber(list4.Entries().front());
  graph_.scale.currentX = 0;
  for (std::size_t i = 0; i < list4.Count(); ++i) {
    // A list longer than the graph is wide starts over on an empty plot, leaving only the last
    // stretch visible. At a width of 100 and 10 units a step, the eleventh value clears the plot.
    if (graph_.scale.currentX >= graph_.scale.scaleWidth) {
      graph_.Clear();
      graph_.scale.currentX = 0;
    }
    graph_.PlotStep(timing_.stepSeconds, core::LeadingNumber(list4.Entries()[i]));
  }
  list4.Select(static_cast<int>(list4.Count()) - 1);  // the selection ends on the last item
}

void GraphWindow::Zoom(double heightFactor, double widthFactor) {
  // The top edge is not touched, so the view grows or shrinks from there. The replot that follows
  // is needed because the old drawing was made in the old scale.
  graph_.scale.scaleHeight *= heightFactor;
  graph_.scale.scaleWidth *= widthFactor;
  UpdateColumns();
  graph_.ShowGraphScale();
  PlotSelected(graph_.graphSource);
}

}  // namespace windows
