#pragma once
// A column of labels painted by one widget. Labels of one width stacked without a gap (the
// channel grid's readings), above which no other control lies, are drawn by a sheet laid on top
// of them: a tick that changes every reading of a column then costs the toolkit one widget's
// repaint, one painter and one dirty region instead of one of each per label. The labels stay
// the widgets the mouse reaches (the sheet lets it through), that hold the properties and that
// a grab of one label draws; the sheet only paints them, each as it paints itself.

#include <QWidget>
#include <vector>

namespace qtui {

class CaptionLabel;

class LabelSheet : public QWidget {
 public:
  // `labels` in their stacking order, children of `parent`.
  LabelSheet(const std::vector<CaptionLabel*>& labels, QWidget* parent);

  // Whether this sheet paints `label`, as of the last change of what it covers.
  bool Paints(const CaptionLabel& label) const;
  // `part` of a cell, in the cell's coordinates, shows otherwise.
  void CellChanged(const CaptionLabel& cell, const QRect& part);
  // A cell was shown, hidden, or got or lost its ground: the sheet covers what it paints.
  void CoverChanged();
  // The cells paint themselves from now on; the sheet is to go.
  void Dissolve();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Cell {
    CaptionLabel* label;
    QRect place;  // in the sheet
    bool covered = false;
  };
  Cell* CellOf(const CaptionLabel& label);
  const Cell* CellOf(const CaptionLabel& label) const;

  std::vector<Cell> cells_;  // in stacking order
};

// Lays a sheet over every column of labels among `container`'s children that no other child
// lies above; the sheets laid.
std::vector<LabelSheet*> LaySheets(QWidget& container);

}  // namespace qtui
