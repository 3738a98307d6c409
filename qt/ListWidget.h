#pragma once
// The mirror of a list: it follows the form's edits row by row, keeps its rows of one height and
// shapes each row's text once.

#include <QHash>
#include <QListWidget>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms/ListBox.h"
#include "qt/MirroredWidgets.h"

namespace qtui {

// The widths of the rows' texts with how many rows have each: the rows are as wide as the widest
// text, which a layout then knows without measuring every row.
class RowWidths {
 public:
  void Add(const QString& text, const QFont& font) { ++counts_[Measure(text, font)]; }
  void Remove(const QString& text, const QFont& font);
  void Recount(const QListWidget& list);
  int Widest() const { return counts_.empty() ? 0 : counts_.rbegin()->first; }
  static int Measure(const QString& text, const QFont& font);

 private:
  std::map<int, int> counts_;
};

// Brings the widget's rows to the form's items touching only the rows between the common
// start and the common end: a list shown whole after a reload keeps the rows it still holds.
void SyncItems(QListWidget& list, const std::vector<std::string>& items);

// Replays the form's edits on the rows: an added entry or a trimmed first one costs one row,
// however long the list. False when an edit does not fit the rows shown.
bool ReplayEdits(QListWidget& list, const std::vector<forms::ItemEdit>& edits, RowWidths& widths);

// Paints a row as the style does, its text shaped once per text, font and width instead of on
// every paint (a trim moves every row shown); sizes every row by the widest text.
class ListRowDelegate : public QStyledItemDelegate {
 public:
  ListRowDelegate(const RowWidths& widths, QObject* parent)
      : QStyledItemDelegate(parent), widths_(widths) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // The row's text as drawn in `width` pixels: elided when wider.
  const QStaticText& Shaped(const QString& text, const QFont& font, int width) const;

  const RowWidths& widths_;
  mutable QHash<QString, QStaticText> shaped_;
  mutable QFont shapedFont_;
  mutable int shapedWidth_ = -1;
};

// A list shows the form's items and selection; a row the form selects is no operator input.
// Every row is one line of the same font and as wide as the widest, so a layout measures no
// entry's text.
class ListWidget : public Mirrored<QListWidget> {
 public:
  ListWidget(forms::ListBox& box, QWidget* parent) : Mirrored(box, parent), box_(box) {
    setUniformItemSizes(true);
    setItemDelegate(new ListRowDelegate(widths_, this));
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
      if (applying_) return;
      box_.SetListIndex(row);
      // The form may refuse or move the selection.
      const QScopedValueRollback applying(applying_, true);
      if (currentRow() != box_.ListIndex()) setCurrentRow(box_.ListIndex());
    });
  }

  void Apply(forms::Property property) override {
    const QScopedValueRollback applying(applying_, true);
    if (property == forms::Property::Items) ShowItems();
    if (property == forms::Property::Items || property == forms::Property::ListIndex) {
      setCurrentRow(box_.ListIndex());
      return;
    }
    Mirrored::Apply(property);
    if (property == forms::Property::Font) widths_.Recount(*this);
  }

 private:
  void ShowItems() {
    const std::optional<std::vector<forms::ItemEdit>> edits = box_.TakeItemEdits();
    // The first showing, and edits that are not known or do not fit, show the items whole.
    const bool replayed = edits && shownOnce_ && ReplayEdits(*this, *edits, widths_);
    if (!replayed || count() != box_.Count()) {
      SyncItems(*this, box_.Items());
      widths_.Recount(*this);
    }
    shownOnce_ = true;
  }

  forms::ListBox& box_;
  RowWidths widths_;
  bool applying_ = false;
  bool shownOnce_ = false;
};

}  // namespace qtui
