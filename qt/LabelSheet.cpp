#include "qt/LabelSheet.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <map>
#include <utility>

#include "qt/CaptionLabel.h"

namespace qtui {

namespace {

// Fewer cells save nothing worth a widget more.
constexpr std::size_t kLeastCells = 2;

using Column = std::vector<CaptionLabel*>;

// Labels of one left edge and width, each starting no lower than the bottom of those above it.
std::vector<Column> Columns(const std::vector<CaptionLabel*>& labels) {
  std::map<std::pair<int, int>, Column> byEdge;
  for (CaptionLabel* label : labels) byEdge[{label->x(), label->width()}].push_back(label);
  std::vector<Column> columns;
  auto close = [&columns](Column& run) {
    if (run.size() >= kLeastCells) columns.push_back(run);
    run.clear();
  };
  for (auto& [edge, group] : byEdge) {
    std::stable_sort(group.begin(), group.end(),
                     [](const CaptionLabel* a, const CaptionLabel* b) { return a->y() < b->y(); });
    Column run;
    int bottom = 0;
    for (CaptionLabel* label : group) {
      if (!run.empty() && label->y() > bottom) close(run);
      run.push_back(label);
      bottom = std::max(bottom, label->y() + label->height());
    }
    close(run);
  }
  return columns;
}

QRect Box(const Column& column) {
  QRect box;
  for (const CaptionLabel* cell : column) box |= cell->geometry();
  return box;
}

// A sheet on top shows what the cells show when every other child a cell overlaps lies beneath
// that cell.
bool NothingAbove(const QWidget& container, const Column& column) {
  const QObjectList& stacking = container.children();
  for (const QObject* object : stacking) {
    const auto* child = qobject_cast<const QWidget*>(object);
    if (!child || std::find(column.begin(), column.end(), child) != column.end()) continue;
    for (const CaptionLabel* cell : column)
      if (cell->geometry().intersects(child->geometry()) &&
          stacking.indexOf(child) > stacking.indexOf(cell))
        return false;
  }
  return true;
}

// A sheet paints a label shown with a ground of its own.
bool Covers(const CaptionLabel& label) { return !label.isHidden() && label.autoFillBackground(); }

// The box around what `region` asks of `place`. A tick's region holds a part of each cell that
// changed: those above or below `place` cost two comparisons each.
QRect Asked(const QRegion& region, const QRect& place) {
  QRect asked;
  for (const QRect& part : region)
    if (part.bottom() >= place.top() && part.top() <= place.bottom()) asked |= part & place;
  return asked;
}

}  // namespace

LabelSheet::LabelSheet(const std::vector<CaptionLabel*>& labels, QWidget* parent)
    : QWidget(parent) {
  // The mouse reaches the labels beneath; what the sheet covers it paints whole.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(Box(labels));
  raise();
  for (CaptionLabel* label : labels) {
    cells_.push_back({label, label->geometry().translated(-pos()), false});
    label->SetSheet(this);
  }
  CoverChanged();
}

bool LabelSheet::Paints(const CaptionLabel& label) const {
  const Cell* cell = CellOf(label);
  return cell && cell->covered;
}

LabelSheet::Cell* LabelSheet::CellOf(const CaptionLabel& label) {
  for (Cell& cell : cells_)
    if (cell.label == &label) return &cell;
  return nullptr;
}

const LabelSheet::Cell* LabelSheet::CellOf(const CaptionLabel& label) const {
  return const_cast<LabelSheet*>(this)->CellOf(label);
}

void LabelSheet::CellChanged(const CaptionLabel& label, const QRect& part) {
  // Each part is asked for on its own: the sheet draws all it is asked for, and one box around
  // two parts would draw the cells between them too.
  if (Cell* cell = CellOf(label)) update(part.translated(cell->place.topLeft()));
}

void LabelSheet::CoverChanged() {
  // A cell not covered shows itself, also where a cell beneath it would lie.
  QRegion covered;
  bool whole = true;
  for (Cell& cell : cells_) {
    cell.covered = Covers(*cell.label);
    if (cell.covered) {
      covered += cell.place;
    } else {
      covered -= cell.place;
      whole = false;
    }
  }
  if (covered.isEmpty()) {
    hide();  // an empty mask would be no mask
    return;
  }
  if (whole)
    clearMask();
  else
    setMask(covered);
  show();
  update();
}

void LabelSheet::Dissolve() {
  for (Cell& cell : cells_) {
    cell.label->SetSheet(nullptr);
    cell.label->update();
  }
  cells_.clear();
}

void LabelSheet::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  CaptionLabel::PainterHolds holds;
  // Opaque, the sheet draws every pixel it is asked for: what a window's store holds there is
  // no longer what it drew (a store with an alpha channel, Wayland's, clears it first).
  // In stacking order, so that a cell overlapping the one above it covers it as its widget does.
  for (const Cell& cell : cells_) {
    if (!cell.covered || !event->rect().intersects(cell.place)) continue;
    QRect exposed = Asked(event->region(), cell.place);
    if (exposed.isEmpty()) continue;
    exposed.translate(-cell.place.topLeft());
    painter.setTransform(QTransform::fromTranslate(cell.place.left(), cell.place.top()));
    painter.setClipRect(exposed);
    cell.label->Paint(painter, exposed, CaptionLabel::Ground::ToFill, &holds);
  }
}

std::vector<LabelSheet*> LaySheets(QWidget& container) {
  std::vector<CaptionLabel*> labels;
  for (QObject* child : container.children())
    if (auto* label = dynamic_cast<CaptionLabel*>(child)) labels.push_back(label);
  const QObjectList& stacking = container.children();
  std::vector<LabelSheet*> sheets;
  for (Column& column : Columns(labels)) {
    if (!NothingAbove(container, column)) continue;
    std::sort(column.begin(), column.end(), [&stacking](CaptionLabel* a, CaptionLabel* b) {
      return stacking.indexOf(a) < stacking.indexOf(b);
    });
    sheets.push_back(new LabelSheet(column, &container));
  }
  return sheets;
}

}  // namespace qtui
