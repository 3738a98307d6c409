#include "qt/RowList.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace qtui {

namespace {

// More texts than this and the shaped ones are dropped: a list shows a few dozen rows at most.
constexpr qsizetype kShapedTexts = 512;

// What assistive tools see of a row list: a list whose value is the selected row's text.
class AccessibleRowList : public QAccessibleWidget {
 public:
  explicit AccessibleRowList(RowList* list) : QAccessibleWidget(list, QAccessible::List) {}
  QString text(QAccessible::Text kind) const override {
    const auto* list = static_cast<const RowList*>(widget());
    if (kind == QAccessible::Value)
      return list->CurrentRow() >= 0 ? list->Text(list->CurrentRow()) : QString();
    return QAccessibleWidget::text(kind);
  }
};

// The list has no meta-object of its own: it is asked for under its base class's name.
QAccessibleInterface* AccessibleFor(const QString&, QObject* object) {
  auto* list = dynamic_cast<RowList*>(object);
  return list ? new AccessibleRowList(list) : nullptr;
}

}  // namespace

int RowWidths::Measure(const QString& text, const QFont& font) {
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

void RowWidths::Remove(int width) {
  auto found = counts_.find(width);
  if (found != counts_.end() && --found->second == 0) counts_.erase(found);
}

RowList::RowList(QWidget* parent) : QAbstractScrollArea(parent) {
  static const bool accessible = (QAccessible::installFactory(AccessibleFor), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  pressedScroll_.setSingleShot(true);
  QObject::connect(&pressedScroll_, &QTimer::timeout, this, [this] {
    if (pressed_ >= 0 && pressed_ == current_) EnsureVisible(pressed_);
  });
}

void RowList::InsertRow(int row, const QString& text) {
  row = std::clamp(row, 0, Count());
  const int width = RowWidths::Measure(text, font());
  rows_.insert(rows_.begin() + row, Row{text, width});
  widths_.Add(width);
  if (current_ >= row) ++current_;
  if (pressed_ >= row) ++pressed_;
  if (row == Count() - 1) lastRowHint_ = QSize();
  EditedRows();
}

void RowList::RemoveRow(int row) {
  if (row < 0 || row >= Count()) return;
  widths_.Remove(rows_[static_cast<std::size_t>(row)].width);
  rows_.erase(rows_.begin() + row);
  if (row >= Count()) lastRowHint_ = QSize();
  if (pressed_ == row) pressed_ = -1;
  if (pressed_ > row) --pressed_;
  EditedRows();
  if (current_ > row) --current_;
  if (current_ != row) return;
  // The selected row gone, the one after it (or else before it) is current, as in an item view.
  current_ = -1;
  SetCurrentRow(row < Count() ? row : row - 1);
}

void RowList::Clear() {
  rows_.clear();
  widths_.Clear();
  current_ = -1;
  pressed_ = -1;
  lastRowHint_ = QSize();
  EditedRows();
}

RowList::EditBatch::~EditBatch() {
  if (--list_.editBatches_ == 0 && std::exchange(list_.barsBehind_, false))
    list_.UpdateScrollBars();
}

void RowList::EditedRows() {
  viewport()->update();
  if (editBatches_ > 0)
    barsBehind_ = true;
  else
    UpdateScrollBars();
}

void RowList::SetCurrentRow(int row) {
  if (row < -1 || row >= Count() || row == current_) return;
  current_ = row;
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(this, row >= 0 ? Text(row) : QString());
    QAccessible::updateAccessibility(&changed);
  }
  if (row < 0 || !scrollsToCurrent_) return;
  if (isVisible())
    EnsureVisible(row);
  else
    scrollOnShow_ = true;
}

int RowList::TopRow() const { return verticalScrollBar()->value(); }

QRect RowList::RowRect(int row) const {
  const QSize size = RowSize();
  return QRect(-horizontalScrollBar()->value(), (row - TopRow()) * size.height(),
               std::max(size.width(), viewport()->width()), size.height());
}

int RowList::RowAt(QPoint inViewport) const {
  const int height = RowHeight();
  if (height <= 0 || inViewport.y() < 0) return -1;
  const int row = TopRow() + inViewport.y() / height;
  return row < Count() ? row : -1;
}

QStyleOptionViewItem RowList::RowOption() const {
  QStyleOptionViewItem option;
  option.initFrom(this);
  option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
  option.font = font();
  const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  option.decorationSize = QSize(icon, icon);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.decorationAlignment = Qt::AlignCenter;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = Qt::ElideRight;
  // The classic style selects a list view's whole row; it knows a list view by its class.
  option.showDecorationSelected = true;
  option.locale = locale();
  option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
  option.widget = this;
  option.features |= QStyleOptionViewItem::HasDisplay;
  return option;
}

QSize RowList::RowSize() const {
  if (rows_.empty()) return QSize();
  if (!lastRowHint_.isValid()) {
    QStyleOptionViewItem option = RowOption();
    option.text = rows_.back().text;
    lastRowHint_ = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
  }
  return QSize(std::max(1, lastRowHint_.width() - rows_.back().width + widths_.Widest()),
               lastRowHint_.height());
}

void RowList::Remeasure() {
  widths_.Clear();
  for (Row& row : rows_) {
    row.width = RowWidths::Measure(row.text, font());
    widths_.Add(row.width);
  }
  lastRowHint_ = QSize();
  shaped_.clear();
}

// The ranges an item view that scrolls by rows gives its bars: the vertical one counts rows, the
// horizontal one pixels, and it stays hidden when the text fits beside a vertical bar.
void RowList::UpdateScrollBars() {
  QScrollBar& across = *horizontalScrollBar();
  QScrollBar& down = *verticalScrollBar();
  if (geometry().isEmpty() || rows_.empty()) {
    across.setRange(0, 0);
    down.setRange(0, 0);
    return;
  }
  const QSize row = RowSize();
  const QSize contents(row.width(), row.height() * Count());
  across.setSingleStep(row.width());
  across.setPageStep(viewport()->width());
  const QSize area = contentsRect().size();
  const bool downWanted = contents.height() > area.height();
  const bool acrossWanted = contents.width() > area.width() - (downWanted ? down.width() : 0);
  across.setRange(0, acrossWanted ? contents.width() - viewport()->width() : 0);
  // Rows that all fit make a page one longer than the list, as an item view counts it.
  const int rowsInSight = contents.height() <= viewport()->height() ? Count() + 1
                          : row.height() > 0 ? viewport()->height() / row.height()
                                             : 0;
  down.setSingleStep(1);
  down.setPageStep(rowsInSight);
  down.setRange(0, std::max(0, Count() - rowsInSight));
}

// A row above the rows in sight comes to the top, one below them to the bottom.
void RowList::EnsureVisible(int row) {
  if (row < 0 || row >= Count()) return;
  if (std::exchange(barsBehind_, false)) UpdateScrollBars();
  const QRect rect = RowRect(row);
  const QRect area = viewport()->rect();
  QScrollBar& down = *verticalScrollBar();
  if (rect.top() < area.top()) {
    down.setValue(row);
  } else if (rect.bottom() > area.bottom()) {
    const int fitting = rect.height() > 0 ? area.height() / rect.height() : 0;
    down.setValue(row - std::min(row + 1, std::max(1, fitting)) + 1);
  }
}

void RowList::paintEvent(QPaintEvent* event) {
  const int height = RowHeight();
  if (rows_.empty() || height <= 0) return;
  QPainter painter(viewport());
  QStyleOptionViewItem base = RowOption();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current_ >= 0;
  const int top = TopRow();
  const int first = top + std::max(0, event->rect().top()) / height;
  const int last = std::min(Count() - 1, top + std::max(0, event->rect().bottom()) / height);
  for (int row = first; row <= last; ++row) {
    QStyleOptionViewItem option = base;
    option.rect = RowRect(row);
    if (row == current_) option.state |= QStyle::State_Selected;
    if (focus && row == current_) option.state |= QStyle::State_HasFocus;
    if (option.state & QStyle::State_Enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
    PaintRow(painter, option, row);
  }
}

// The ground, the selection and the focus as the style draws them; the text comes after, shaped
// once per text (a trim moves every row in sight).
void RowList::PaintRow(QPainter& painter, QStyleOptionViewItem& option, int row) const {
  const QString& text = Text(row);
  // The style fills the whole row only under a list view it knows by its class.
  if (option.state & QStyle::State_Selected) {
    const QPalette::ColorGroup ground = !isEnabled() ? QPalette::Disabled
                                        : !(option.state & QStyle::State_Active)
                                            ? QPalette::Inactive
                                            : QPalette::Normal;
    painter.fillRect(option.rect, option.palette.brush(ground, QPalette::Highlight));
  }
  style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
  if (text.isEmpty()) return;
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
  const QStaticText& shaped = Shaped(text, option.font, box.width());
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                     : !(option.state & QStyle::State_Active) ? QPalette::Inactive
                                                                              : QPalette::Normal;
  painter.save();
  painter.setFont(option.font);
  painter.setPen(option.palette.color(
      group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  painter.setClipRect(box);
  const double top = box.top() + (box.height() - QFontMetricsF(option.font).height()) / 2;
  painter.drawStaticText(QPointF(box.left(), top), shaped);
  painter.restore();
}

const QStaticText& RowList::Shaped(const QString& text, const QFont& font, int width) const {
  if (font != shapedFont_ || width != shapedWidth_ || shaped_.size() > kShapedTexts) {
    shaped_.clear();
    shapedFont_ = font;
    shapedWidth_ = width;
  }
  auto found = shaped_.find(text);
  if (found != shaped_.end()) return *found;
  QStaticText shaped(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
  shaped.setTextFormat(Qt::PlainText);
  shaped.prepare(QTransform(), font);
  return *shaped_.insert(text, shaped);
}

void RowList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void RowList::scrollContentsBy(int, int) { viewport()->update(); }

void RowList::Pick(int row) {
  if (row < 0 || row >= Count() || row == current_) return;
  if (onRowPicked)
    onRowPicked(row);
  else
    SetCurrentRow(row);
}

// Where a key moves the selection: by a row, by the rows in sight less one (by one in a list
// lower than a row, not at all in one lower than two), or to an end; with nothing selected,
// any of them goes to the first row.
int RowList::Stepped(int key) const {
  if (current_ < 0) return 0;
  const int height = RowHeight();
  const int fitting = height > 0 ? viewport()->height() / height : 0;
  const int page = fitting == 0 ? 1 : fitting - 1;
  switch (key) {
    case Qt::Key_Up:
      return std::max(0, current_ - 1);
    case Qt::Key_Down:
      return std::min(Count() - 1, current_ + 1);
    case Qt::Key_PageUp:
      return std::max(0, current_ - page);
    case Qt::Key_PageDown:
      return std::min(Count() - 1, current_ + page);
    case Qt::Key_Home:
      return 0;
    default:
      return Count() - 1;
  }
}

void RowList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!rows_.empty()) Pick(Stepped(event->key()));
      event->accept();
      return;
    default:
      break;
  }
  if (event->matches(QKeySequence::Copy)) {
    if (current_ >= 0) QGuiApplication::clipboard()->setText(Text(current_));
    event->accept();
    return;
  }
  const bool modified =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (event->text().isEmpty() || modified) {
    event->ignore();
    return;
  }
  Search(event->text());
  event->accept();
}

// Typed characters go to the next row that starts with them, as in an item view: keys typed
// in quick succession make one prefix, and the same key again goes on to the next such row.
void RowList::Search(const QString& typed) {
  if (rows_.empty()) return;
  const bool goesOn = typed.isEmpty() || !typing_.isValid() ||
                      typing_.restart() > QApplication::keyboardInputInterval();
  if (!typing_.isValid()) typing_.start();
  bool skipCurrent = false;
  if (goesOn) {
    typed_ = typed;
    skipCurrent = current_ >= 0;
  } else {
    typed_ += typed;
  }
  if (typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size()) skipCurrent = true;
  const int start = current_ >= 0 ? current_ : 0;
  const int from = skipCurrent ? (start + 1) % Count() : start;
  for (int i = 0; i < Count(); ++i) {
    const int row = (from + i) % Count();
    if (Text(row).startsWith(typed_, Qt::CaseInsensitive)) {
      Pick(row);
      return;
    }
  }
}

// A press selects the row under the pointer without scrolling; a row only partly in sight comes
// whole into sight once no double click can follow.
void RowList::mousePressEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  if (row < 0) return;
  pressed_ = row;
  {
    const QScopedValueRollback still(scrollsToCurrent_, false);
    Pick(row);
  }
  pressedScroll_.start(QApplication::doubleClickInterval() + 100);
}

void RowList::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  Pick(RowAt(event->position().toPoint()));
}

// A double click on a row other than the pressed one is a press of its own.
void RowList::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  if (row < 0 || row != pressed_) mousePressEvent(event);
}

// Reached by the keyboard with nothing selected, a list picks its first row, as an item view
// makes it current.
void RowList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (current_ < 0 && !rows_.empty() && event->reason() != Qt::MouseFocusReason) Pick(0);
  viewport()->update();
}

void RowList::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void RowList::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
      Remeasure();
      UpdateScrollBars();
      viewport()->update();
      break;
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
      viewport()->update();
      break;
    default:
      break;
  }
}

bool RowList::event(QEvent* event) {
  const bool handled = QAbstractScrollArea::event(event);
  if (event->type() == QEvent::Show && std::exchange(scrollOnShow_, false) && current_ >= 0)
    EnsureVisible(current_);
  return handled;
}

}  // namespace qtui
