#pragma once
// A list of one-line text rows with at most one selected, drawn as the style draws an item view's
// rows: every row is as high as the last row's text needs and as wide as the widest text, so an
// added, a removed or a selected row costs the same however many rows there are. It scrolls by
// whole rows; only the rows in sight are painted.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>

namespace qtui {

// The widths of the rows' texts with how many rows have each: the widest is known without
// measuring every row.
class RowWidths {
 public:
  void Add(int width) { ++counts_[width]; }
  void Remove(int width);
  void Clear() { counts_.clear(); }
  int Widest() const { return counts_.empty() ? 0 : counts_.rbegin()->first; }
  static int Measure(const QString& text, const QFont& font);

 private:
  std::map<int, int> counts_;
};

class RowList : public QAbstractScrollArea {
 public:
  explicit RowList(QWidget* parent = nullptr);

  int Count() const { return static_cast<int>(rows_.size()); }
  const QString& Text(int row) const { return rows_[static_cast<std::size_t>(row)].text; }
  // Edits made while one lives set the scroll bars once, when the last one ends: a trim and an
  // addition leave them as they were instead of moving them twice.
  class EditBatch {
   public:
    explicit EditBatch(RowList& list) : list_(list) { ++list_.editBatches_; }
    ~EditBatch();
    EditBatch(const EditBatch&) = delete;
    EditBatch& operator=(const EditBatch&) = delete;

   private:
    RowList& list_;
  };

  void InsertRow(int row, const QString& text);
  void RemoveRow(int row);
  void Clear();

  // -1 when no row is selected.
  int CurrentRow() const { return current_; }
  // Selects the row (-1: none) and scrolls it into sight, as an item view does for its current
  // row; a hidden list scrolls when it is shown.
  void SetCurrentRow(int row);
  // Scrolls a row above the rows in sight to the top, one below them to the bottom.
  void EnsureVisible(int row);
  // The row the operator picked by mouse or keyboard; the owner decides what is selected.
  std::function<void(int row)> onRowPicked;

  // The first row in sight, and a row's place in the viewport.
  int TopRow() const;
  QRect RowRect(int row) const;
  int RowAt(QPoint inViewport) const;
  int RowHeight() const { return RowSize().height(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Row {
    QString text;
    int width;
  };

  // The style option every row starts from, as an item view and its delegate fill it.
  QStyleOptionViewItem RowOption() const;
  // A row's size: the style's size for the last row's text, widened to the widest text.
  QSize RowSize() const;
  void Remeasure();
  void UpdateScrollBars();
  // Brings the scroll bars up to date with the rows, unless a batch of edits is still open.
  void EditedRows();
  void PaintRow(QPainter& painter, QStyleOptionViewItem& option, int row) const;
  const QStaticText& Shaped(const QString& text, const QFont& font, int width) const;
  void Pick(int row);
  int Stepped(int key) const;
  void Search(const QString& typed);

  std::deque<Row> rows_;
  RowWidths widths_;
  int current_ = -1;
  int editBatches_ = 0;
  bool barsBehind_ = false;
  bool scrollOnShow_ = false;
  // A press selects without scrolling, so the row stays under the pointer.
  bool scrollsToCurrent_ = true;
  // A pressed row is scrolled whole into sight once no double click can follow.
  QTimer pressedScroll_;
  int pressed_ = -1;
  QElapsedTimer typing_;
  QString typed_;
  // The style's size for the last row's text, which an item view gives every row.
  mutable QSize lastRowHint_;
  mutable QHash<QString, QStaticText> shaped_;
  mutable QFont shapedFont_;
  mutable int shapedWidth_ = -1;
};

}  // namespace qtui
