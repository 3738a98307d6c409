#include "qt/ListWidget.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace qtui {

namespace {

// More texts than this and the shaped ones are dropped: a list shows a few dozen rows at most.
constexpr qsizetype kShapedTexts = 512;

}  // namespace

int RowWidths::Measure(const QString& text, const QFont& font) {
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

void RowWidths::Remove(const QString& text, const QFont& font) {
  auto found = counts_.find(Measure(text, font));
  if (found != counts_.end() && --found->second == 0) counts_.erase(found);
}

void RowWidths::Recount(const QListWidget& list) {
  counts_.clear();
  for (int row = 0; row < list.count(); ++row) Add(list.item(row)->text(), list.font());
}

void SyncItems(QListWidget& list, const std::vector<std::string>& items) {
  const int shown = list.count();
  const int wanted = static_cast<int>(items.size());
  int head = 0;
  while (head < shown && head < wanted && list.item(head)->text() == Q(items[head])) ++head;
  int tail = 0;
  while (tail < shown - head && tail < wanted - head &&
         list.item(shown - 1 - tail)->text() == Q(items[wanted - 1 - tail]))
    ++tail;
  for (int row = shown - tail - 1; row >= head; --row) delete list.takeItem(row);
  for (int i = head; i < wanted - tail; ++i) list.insertItem(i, Q(items[i]));
}

bool ReplayEdits(QListWidget& list, const std::vector<forms::ItemEdit>& edits, RowWidths& widths) {
  for (const forms::ItemEdit& edit : edits) {
    if (edit.kind == forms::ItemEdit::Kind::Added) {
      if (edit.index < 0 || edit.index > list.count()) return false;
      const QString text = Q(edit.text);
      list.insertItem(edit.index, text);
      widths.Add(text, list.font());
    } else {
      if (edit.index < 0 || edit.index >= list.count()) return false;
      QListWidgetItem* row = list.takeItem(edit.index);
      widths.Remove(row->text(), list.font());
      delete row;
    }
  }
  return true;
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // The one row a layout measures, widened or narrowed to the widest text.
  QSize hint = QStyledItemDelegate::sizeHint(option, index);
  const int text = RowWidths::Measure(index.data(Qt::DisplayRole).toString(), option.font);
  hint.setWidth(std::max(1, hint.width() - text + widths_.Widest()));
  return hint;
}

const QStaticText& ListRowDelegate::Shaped(const QString& text, const QFont& font,
                                           int width) const {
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

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyleOptionViewItem row = option;
  initStyleOption(&row, index);
  const QString text = row.text;
  const QWidget* widget = row.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // The ground, the selection and the focus as the style draws them; the text comes after.
  row.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
  if (text.isEmpty()) return;
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect box = row.rect.adjusted(margin, 0, -margin, 0);
  const QStaticText& shaped = Shaped(text, row.font, box.width());
  const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : !(row.state & QStyle::State_Active) ? QPalette::Inactive
                                                                           : QPalette::Normal;
  painter->save();
  painter->setFont(row.font);
  painter->setPen(row.palette.color(
      group, row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setClipRect(box);
  const double top = box.top() + (box.height() - QFontMetricsF(row.font).height()) / 2;
  painter->drawStaticText(QPointF(box.left(), top), shaped);
  painter->restore();
}

}  // namespace qtui
