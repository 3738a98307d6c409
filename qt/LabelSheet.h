#pragma once
// A column of labels painted by one widget. Labels of one width stacked without a gap (the
// channel grid's readings), above which no other control lies, are drawn by a sheet laid on top
// of them: a tick that changes every reading of a column then costs the toolkit one widget's
// repaint, one painter and one dirty region instead of one of each per label. The labels stay
// the widgets the mouse reaches (the sheet lets it through), that hold the properties and that
// a grab of one label draws; the sheet only paints them, each as it paints itself.

#include <QSize>
#include <QWidget>
#include <vector>

namespace qtui {

class CaptionLabel;

class LabelSheet : public QWidget {
 public:
  // `cells` in their stacking order, children of `parent`.
  LabelSheet(std::vector<CaptionLabel*> cells, QWidget* parent);

  // Whether the sheet paints `cell` now: shown with a ground of its own.
  static bool Covers(const CaptionLabel& cell);
  // `part` of a cell, in the cell's coordinates, shows otherwise.
  void CellChanged(const CaptionLabel& cell, const QRect& part);
  // A cell was shown, hidden, or got or lost its ground: the sheet covers what it paints.
  void CoverChanged();
  // The cells paint themselves from now on; the sheet is to go.
  void Dissolve();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<CaptionLabel*> cells_;
  // What changed since the sheet was last painted on screen: of each cell, and all as one
  // rectangle.
  std::vector<QRect> changed_;
  QRect unpainted_;
  // The window's store holds all the sheet drew on it last: once drawn whole there since the
  // sheet was shown, on the same store of the same size.
  bool drawnWhole_ = false;
  const QPaintDevice* drawnOn_ = nullptr;
  QSize drawnOnSize_;
};

// Lays a sheet over every column of labels among `container`'s children that no other child
// lies above; the sheets laid.
std::vector<LabelSheet*> LaySheets(QWidget& container);

}  // namespace qtui
